// Binary component streams: the form in which a layout stores each component
// ("TPF0", then one component record of class name, name, property records
// and child records). The reader applies each property record through the
// published-property tables of the component's class.
#pragma once

#include "published.h"

#include <QString>
#include <cstdint>

class QWidget;
class TStream;

// Value types of the stream.
enum TValueType : uint8_t {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
  vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
};

// The longest binary value, long string or wide string a stream may hold.
inline constexpr int64_t kMaxStreamValue = int64_t(64) << 20;

// Reads one component stream, positioned at its signature, into component
// (whose exact class must have a published table): names it, applies its
// properties, creates its children, resolves references and sends the loaded
// notifications. The stream is left directly after the record, also when an
// error ends the read; whatever was applied before an error stays. Raises
// EReadError, EClassNotFound, EComponentError and EInvalidGraphic with the
// system's texts.
QWidget* ReadComponentStream(TStream& stream, QWidget* component);

// Makes a class, and each class it inherits from, findable by name for child
// records. Registering a class again does nothing; another class of a name
// already registered raises EFilerError "A class named %s already exists".
void RegisterComponentClass(const TPublishedClass& cls);
const TPublishedClass* FindRegisteredClass(std::string_view name);

// The published table of a component's exact class, or nullptr.
const TPublishedClass* PublishedClassOf(const QObject* component);
