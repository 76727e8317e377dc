#include "compstream.h"

#include "bmpread.h"
#include "exceptions.h"
#include "membudget.h"
#include "stream.h"

#include <QApplication>
#include <QWidget>
#include <QHash>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }
[[noreturn]] void ReadFailed() { throw EReadError("Stream read error"); }

// Child records and lists nest no deeper than this.
constexpr int kMaxDepth = 32;

[[noreturn]] void NestedTooDeep(const QString& what, int depth) {
  throw EReadError(QString("%1 nested %2 deep, more than the limit of %3").arg(what).arg(depth).arg(kMaxDepth));
}

// No component a panel stores sets more properties than this, even with
// every nested object's properties counted.
constexpr int kMaxPropertyRecords = 1024;
// What every component record, the root's and each child's, is charged to
// the memory budget in force, whatever it makes: a new component's widget
// and what it holds (its surface is kept within the drawn controls' own
// ceiling), and the reader's own entries for it. A record that names a
// component already made costs as much, so that no record is read for free.
constexpr int64_t kRecordCost = int64_t(64) << 10;

// The longest text a string property takes, far above what any real panel
// stores: captions and hints a few KB; names (of components and fonts,
// identifiers and type faces) 255, as the short strings they are; any other
// text, such as the display's decimal points, 1 KB.
int64_t TextLimit(std::string_view property) {
  if (SameText(property, "Caption") || SameText(property, "Hint")) return 4096;
  if (SameText(property, "Name")) return 255;
  return 1024;
}

bool IsIdentifier(std::string_view name) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

std::vector<const TPublishedClass*>& Registry() {
  static std::vector<const TPublishedClass*> classes;
  return classes;
}

class TReader {
 public:
  explicit TReader(TStream& stream) : s_(stream), start_(stream.Position()), size_(stream.Size()) {}
  // However the reading ends, the stream stands just after the last byte used.
  ~TReader() { s_.SetPosition(start_ + used_); }
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  QWidget* ReadRoot(QWidget* root);

 private:
  struct Reference {
    TPropSetter set;
    void* target;
    std::string name;
  };

  // One value's bytes as a stream of their own, read through the reader's
  // buffer; only its position can be asked.
  class TValueStream : public TStream {
   public:
    TValueStream(TReader& reader, int64_t length) : reader_(reader), length_(length), left_(length) {}
    int32_t Read(void* buffer, int32_t count) override {
      const int64_t n = std::min<int64_t>(count, left_);
      if (n <= 0) return 0;
      reader_.Read(buffer, n);
      left_ -= n;
      return int32_t(n);
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, int) override { return length_ - left_; }
    int64_t Left() const { return left_; }

   private:
    TReader& reader_;
    int64_t length_, left_;
  };

  // ---- bytes ----
  int64_t Left() const { return size_ - start_ - used_; }
  void Fill() {
    const int32_t got = s_.Read(buffer_, sizeof buffer_);
    if (got <= 0) ReadFailed();
    pos_ = 0;
    end_ = got;
  }
  uint8_t Peek() {
    if (pos_ == end_) Fill();
    return buffer_[pos_];
  }
  uint8_t Byte() {
    const uint8_t b = Peek();
    ++pos_;
    ++used_;
    return b;
  }
  void Read(void* out, int64_t count) {
    auto* p = static_cast<uint8_t*>(out);
    while (count > 0) {
      if (pos_ == end_) Fill();
      const int64_t n = std::min<int64_t>(count, end_ - pos_);
      if (p) std::memcpy(p, buffer_ + pos_, size_t(n)), p += n;
      pos_ += int32_t(n);
      used_ += n;
      count -= n;
    }
  }
  void Skip(int64_t count) { Read(nullptr, count); }
  int32_t Int32() {
    uint8_t b[4];
    Read(b, 4);
    return int32_t(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24);
  }
  // A length stored in the stream: it must fit in what is left.
  int64_t Length(int64_t unit = 1) {
    const int64_t n = uint32_t(Int32());
    if (n * unit > Left()) ReadFailed();
    if (n * unit > kMaxStreamValue) InvalidValue();
    return n;
  }
  std::string Str() {
    std::string s(Byte(), '\0');
    Read(s.data(), int64_t(s.size()));
    return s;
  }
  // A long string for the property of that name, refused before it is
  // read when it is longer than the property ever needs.
  std::string LongStr(std::string_view property) {
    const int64_t n = uint32_t(Int32()), limit = TextLimit(property);
    if (n > limit) {
      throw EReadError(
          QString("%1 is %2 bytes long, more than its limit of %3 bytes").arg(FromAnsi(property)).arg(n).arg(limit));
    }
    if (n > Left()) ReadFailed();
    std::string s(size_t(n), '\0');
    Read(s.data(), n);
    return s;
  }
  TValueType Type() { return TValueType(Byte()); }

  int64_t IntOfType(TValueType t) {
    switch (t) {
      case vaInt8: return int8_t(Byte());
      case vaInt16: {
        uint8_t b[2];
        Read(b, 2);
        return int16_t(b[0] | b[1] << 8);
      }
      case vaInt32: return Int32();
      default: InvalidValue();
    }
  }
  double Extended() {
    uint8_t b[10];
    Read(b, 10);
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = mantissa << 8 | b[i];
    const int se = b[8] | b[9] << 8, exponent = se & 0x7FFF;
    double v = exponent == 0x7FFF ? (mantissa << 1 ? NAN : INFINITY)
                                  : std::ldexp(double(mantissa), exponent - 16383 - 63);
    return se & 0x8000 ? -v : v;
  }

  void SkipValue(TValueType t, int depth = 0);
  void SkipProperties(int depth);

  // ---- records ----
  struct Prefix {
    unsigned flags = 0;
  };
  Prefix ReadPrefix();
  void ReadProperties(QWidget* component, const TPublishedClass& cls);
  void ReadProperty(void* object, const TPublishedClass& cls, QObject* component, const QString& errorName);
  void ApplyProperty(const std::string& path, void* object, const TPublishedClass& cls, QObject* component);
  void ReadPropertyValue(const TPublishedProperty& row, void* target);
  void ReadGraphicData(const TPublishedProperty& row, void* target);
  Prefix BeginRecord(int depth);
  void ReadChildren(QWidget* parent, int depth);
  void ReadChild(QWidget* parent, int depth);
  void Name(QWidget* component, const TPublishedClass& cls, const QString& name);
  void Own(QWidget* component);
  void Renamed(QWidget* component, const QString& before);
  QWidget* Owned(const QString& name) const;
  void Finished(QWidget* component, const TPublishedClass* cls);
  QWidget* InWindow(const QString& window, const QString& component);
  void Resolve();

  // Names are matched without regard to letter case.
  static QString Key(const QString& name) { return name.toCaseFolded(); }
  struct ReferenceKey {
    TPropSetter set;
    void* target;
    bool operator==(const ReferenceKey&) const = default;
  };
  struct ReferenceHash {
    size_t operator()(const ReferenceKey& k) const {
      return std::hash<void*>()(k.target) ^ std::hash<void*>()(reinterpret_cast<void*>(k.set)) * 31;
    }
  };

  TStream& s_;
  int64_t start_, size_, used_ = 0;
  uint8_t buffer_[4096];
  int32_t pos_ = 0, end_ = 0;
  QWidget* root_ = nullptr;
  // Every lookup by name or by property is a hash, so that records naming
  // components again cost the same however many there are.
  QHash<QString, QWidget*> owned_;                                 // components the root owns, by name
  std::vector<std::pair<QWidget*, const TPublishedClass*>> read_;  // in the order their reading first finished
  std::unordered_set<QWidget*> finished_;                          // those of read_
  std::vector<Reference> references_;
  std::unordered_map<ReferenceKey, size_t, ReferenceHash> referenced_;  // index in references_
  QHash<QString, QWidget*> windowed_;  // "window.component" of the open windows, made at the first use
  bool windowsIndexed_ = false;
};

// depth: the lists and collections the value sits in.
void TReader::SkipValue(TValueType t, int depth) {
  if ((t == vaList || t == vaCollection) && depth + 1 > kMaxDepth) NestedTooDeep("Lists are", depth + 1);
  switch (t) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: return;
    case vaList:
      for (TValueType v; (v = Type()) != vaNull;) SkipValue(v, depth + 1);
      return;
    case vaInt8: Skip(1); return;
    case vaInt16: Skip(2); return;
    case vaInt32:
    case vaSingle: Skip(4); return;
    case vaExtended: Skip(10); return;
    case vaString:
    case vaIdent: Skip(Byte()); return;
    case vaBinary:
    case vaLString: Skip(Length()); return;
    case vaWString: Skip(2 * Length(2)); return;
    case vaCurrency:
    case vaDate: Skip(8); return;
    case vaSet:
      while (uint8_t n = Byte()) Skip(n);
      return;
    case vaCollection:
      while (Peek() != vaNull) {
        const TValueType v = Type();
        if (v == vaInt8 || v == vaInt16 || v == vaInt32) {
          IntOfType(v);
          if (Type() != vaList) InvalidValue();
        } else if (v != vaList) {
          InvalidValue();
        }
        SkipProperties(depth + 1);
      }
      Byte();
      return;
  }
  InvalidValue();
}

void TReader::SkipProperties(int depth) {
  while (Peek() != 0) {
    Skip(Byte());
    SkipValue(Type(), depth);
  }
  Byte();
}

TReader::Prefix TReader::ReadPrefix() {
  Prefix p;
  if ((Peek() & 0xF0) == 0xF0) {
    p.flags = Byte() & 0x0F;
    if (p.flags & 2) IntOfType(Type());  // the child position
  }
  return p;
}

// The first component owned under a name is the one the name finds.
void TReader::Own(QWidget* component) {
  const QString key = Key(component->objectName());
  if (!owned_.contains(key)) owned_.insert(key, component);
}

// A record may rename its component through its Name property.
void TReader::Renamed(QWidget* component, const QString& before) {
  if (const auto at = owned_.constFind(Key(before)); at != owned_.cend() && *at == component) owned_.erase(at);
  Own(component);
}

QWidget* TReader::Owned(const QString& name) const { return owned_.value(Key(name)); }

// A component read again keeps the place where its first reading finished:
// it is loaded and shown once.
void TReader::Finished(QWidget* component, const TPublishedClass* cls) {
  if (finished_.insert(component).second) read_.push_back({component, cls});
}

// Naming a control whose caption is its old name (a new control: both empty)
// gives it the new name as caption too.
void TReader::Name(QWidget* component, const TPublishedClass& cls, const QString& name) {
  void* target = TargetOf(cls, component, component);
  if (cls.hooks.caption && cls.hooks.setCaption && cls.hooks.caption(target) == component->objectName())
    cls.hooks.setCaption(target, name);
  component->setObjectName(name);
}

QWidget* TReader::ReadRoot(QWidget* root) {
  char signature[4];
  Read(signature, 4);
  if (std::memcmp(signature, "TPF0", 4) != 0) throw EReadError("Invalid stream format");
  root_ = root;
  const TPublishedClass* cls = PublishedClassOf(root);
  if (!cls) throw EClassNotFound(QString("Class ") + root->metaObject()->className() + " not found");
  for (QObject* o : root->children())
    if (auto* w = qobject_cast<QWidget*>(o)) Own(w);

  BeginRecord(0);
  Str();  // the stored class name: the component keeps its own class
  const QString stored = FromAnsi(Str());
  QString name = stored;
  if (!name.isEmpty()) {
    // Unique among the open windows' names.
    auto taken = [&](const QString& n) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != root && w->objectName().compare(n, Qt::CaseInsensitive) == 0) return true;
      return false;
    };
    for (int i = 1; taken(name); ++i) name = stored + "_" + QString::number(i);
    if (!IsIdentifier(ToAnsi(stored))) throw EComponentError("''" + stored + "'' is not a valid component name");
  }
  Name(root, *cls, name);
  if (cls->hooks.beginLoading) cls->hooks.beginLoading(TargetOf(*cls, root, root));
  ReadProperties(root, *cls);
  ReadChildren(root, 0);
  finished_.insert(root);
  read_.insert(read_.begin(), {root, cls});
  Resolve();
  for (auto [w, c] : read_) {
    if (c->hooks.loaded) c->hooks.loaded(TargetOf(*c, w, w));
    // A control shows with its parent unless its record hid it.
    if (w->parentWidget() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
  }
  return root;
}

void TReader::ReadProperties(QWidget* component, const TPublishedClass& cls) {
  const QString errorName = component->objectName().isEmpty() ? QString(cls.className) : component->objectName();
  for (int records = 0; Peek() != 0; ++records) {
    if (records == kMaxPropertyRecords)
      throw EReadError(QString("%1 has more than %2 property records").arg(errorName).arg(kMaxPropertyRecords));
    ReadProperty(component, cls, component, errorName);
  }
  Byte();
}

void TReader::ReadProperty(void* object, const TPublishedClass& cls, QObject* component, const QString& errorName) {
  const std::string path = Str();
  try {
    ApplyProperty(path, object, cls, component);
  } catch (const EOutOfResources&) {
    throw;  // a memory budget's refusal names its own place
  } catch (const Exception& e) {
    throw EReadError("Error reading " + errorName + "." + FromAnsi(path) + ": " + e.Message());
  }
}

void TReader::ApplyProperty(const std::string& path, void* object, const TPublishedClass& cls, QObject* component) {
  std::vector<std::string_view> names;
  for (size_t from = 0;;) {
    const size_t dot = path.find('.', from);
    names.push_back(std::string_view(path).substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  const TPublishedClass* current = &cls;
  void* target = object;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const TPublishedClass* owner = nullptr;
    const TPublishedProperty* row = FindProperty(*current, names[i], &owner);
    if (!row) {
      SkipValue(Type());
      throw EReadError("Property does not exist");
    }
    void* holder = TargetOf(*owner, target, component);
    if (row->kind == TPropertyKind::Bitmap || row->kind == TPropertyKind::Picture) {
      // A bitmap or picture publishes nothing; it stores its Data itself.
      if (i + 2 == names.size() && SameText(names.back(), "Data")) return ReadGraphicData(*row, holder);
      SkipValue(Type());
      throw EReadError("Property does not exist");
    }
    void* held = row->kind == TPropertyKind::Object && row->object ? row->object(holder) : nullptr;
    if (!held) {
      SkipValue(Type());
      throw EReadError("Invalid property path");
    }
    current = row->objectClass;
    target = held;
    component = nullptr;
  }
  const TPublishedClass* owner = nullptr;
  const TPublishedProperty* row = FindProperty(*current, names.back(), &owner);
  if (!row) {
    SkipValue(Type());
    throw EReadError("Property does not exist");
  }
  ReadPropertyValue(*row, TargetOf(*owner, target, component));
}


void TReader::ReadGraphicData(const TPublishedProperty& row, void* target) {
  const TValueType t = Type();
  if (t != vaBinary) {
    SkipValue(t);
    InvalidValue();
  }
  const int64_t length = Length();
  if (!row.set) {
    Skip(length);
    throw EReadError("Property is read-only");
  }
  // Decoded in place: no copy of the value is made, whatever its length.
  TValueStream data(*this, length);
  QImage image;
  if (row.kind == TPropertyKind::Bitmap) {
    image = ReadBitmapData(data, length);
  } else {
    // A picture names its graphic class first; only bitmaps are drawn here,
    // and any other class leaves the picture empty.
    uint8_t n = 0;
    if (data.Read(&n, 1) != 1 || n > length - 1) ReadFailed();
    std::string graphic(n, '\0');
    data.ReadBuffer(graphic.data(), n);
    if (graphic == "TBitmap") image = ReadBitmapData(data, length - 1 - n);
  }
  Skip(data.Left());  // what the graphic does not read goes with the value
  TPropValue v;
  v.Image = &image;
  row.set(target, v);
}

void TReader::ReadPropertyValue(const TPublishedProperty& row, void* target) {
  if (!row.set && row.kind != TPropertyKind::Object) throw EReadError("Property is read-only");
  const TValueType t = Type();
  TPropValue v;
  auto member = [&](std::string_view name) {
    const char* const* names = row.kind == TPropertyKind::Boolean && !row.names ? kBooleanNames : row.names;
    const auto index = MemberIndex(names, name);
    if (!index) InvalidValue();
    v.Int = *index;
  };
  switch (row.kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Color:
    case TPropertyKind::Cursor:
    case TPropertyKind::Charset:
      if (t == vaIdent && row.kind != TPropertyKind::Integer) {
        const auto value = IdentValue(row.kind, Str());
        if (!value) InvalidValue();
        v.Int = *value;
      } else {
        v.Int = IntOfType(t);
      }
      break;
    case TPropertyKind::Boolean:
    case TPropertyKind::Enum:
      switch (t) {
        case vaIdent: member(Str()); break;
        case vaFalse: member("False"); break;
        case vaTrue: member("True"); break;
        case vaNil: member("nil"); break;
        case vaNull: member("Null"); break;
        default: InvalidValue();
      }
      break;
    case TPropertyKind::Set:
      if (t != vaSet) InvalidValue();
      for (std::string name; !(name = Str()).empty();) {
        const auto index = MemberIndex(row.names, name);
        if (!index) InvalidValue();
        if (*index <= 31) v.Int |= int64_t(1) << *index;
      }
      break;
    case TPropertyKind::String:
      if (t == vaString)
        v.Bytes = Str();
      else if (t == vaLString)
        v.Bytes = LongStr(row.name);
      else
        InvalidValue();
      break;
    case TPropertyKind::Float:
      if (t == vaExtended)
        v.Float = Extended();
      else
        v.Float = double(IntOfType(t));
      break;
    case TPropertyKind::Object:
      // A held object: nil or a reference leaves it as it is. No component
      // publishes a collection.
      if (t == vaIdent) Str();
      if (t != vaNil && t != vaIdent) InvalidValue();
      return;
    case TPropertyKind::Bitmap:
    case TPropertyKind::Picture:
      if (t == vaIdent) return (void)Str();
      if (t != vaNil) InvalidValue();
      break;  // nil: an empty picture
    case TPropertyKind::Component:
      if (t == vaIdent) {
        // A property named again replaces what it named before.
        std::string name = Str();
        const auto [at, added] = referenced_.try_emplace({row.set, target}, references_.size());
        if (added)
          references_.push_back({row.set, target, std::move(name)});
        else
          references_[at->second].name = std::move(name);
        return;
      }
      if (t != vaNil) InvalidValue();
      break;
    case TPropertyKind::Event:
      // The components publish no methods, so no handler name can be bound.
      if (t != vaNil) InvalidValue();
      break;
  }
  row.set(target, v);
}

// Every component record, the root's (depth 0) and each child's, begins
// here: refused when it nests too deep, and charged to the budget before any
// of it is read, whatever it turns out to make.
TReader::Prefix TReader::BeginRecord(int depth) {
  if (depth > kMaxDepth) {
    const QString rootName = root_->objectName().isEmpty() ? QString(root_->metaObject()->className()) : root_->objectName();
    NestedTooDeep(rootName + " has child records", depth);
  }
  TMemoryBudget::Charge(kRecordCost);
  return ReadPrefix();
}

void TReader::ReadChildren(QWidget* parent, int depth) {
  while (Peek() != 0) ReadChild(parent, depth + 1);
  Byte();
}

void TReader::ReadChild(QWidget* parent, int depth) {
  const Prefix prefix = BeginRecord(depth);
  const std::string className = Str();
  const QString name = FromAnsi(Str());
  QWidget* child = nullptr;
  const TPublishedClass* cls = nullptr;
  if (prefix.flags & 1) {
    child = Owned(name);
    if (!child) throw EReadError("Ancestor for '" + name + "' not found");
    cls = PublishedClassOf(child);
    if (!cls) throw EClassNotFound(QString("Class ") + child->metaObject()->className() + " not found");
  } else {
    cls = FindRegisteredClass(className);
    if (!cls || !cls->hooks.create) throw EClassNotFound("Class " + FromAnsi(className) + " not found");
    if (!name.isEmpty() && !IsIdentifier(ToAnsi(name)))
      throw EComponentError("''" + name + "'' is not a valid component name");
    if (!name.isEmpty() && Owned(name)) throw EComponentError("A component named " + name + " already exists");
    child = cls->hooks.create(parent);
    Name(child, *cls, name);
    Own(child);
  }
  if (cls->hooks.beginLoading) cls->hooks.beginLoading(TargetOf(*cls, child, child));
  const QString before = child->objectName();
  ReadProperties(child, *cls);
  if (child->objectName() != before) Renamed(child, before);
  ReadChildren(child, depth);
  Finished(child, cls);
}

// The component of that name in the open window of that name; of several,
// the last one found.
QWidget* TReader::InWindow(const QString& window, const QString& component) {
  if (!windowsIndexed_) {
    windowsIndexed_ = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName().contains('.')) continue;  // a reference's window name holds no dot
      for (QWidget* c : w->findChildren<QWidget*>())
        windowed_.insert(Key(w->objectName()) + '.' + Key(c->objectName()), c);
    }
  }
  return windowed_.value(Key(window) + '.' + Key(component));
}

// References by name: "Owner" is the root, another plain name one of the
// components the root owns, "Window.Component" a component of an open window;
// a name found nowhere sets no component.
void TReader::Resolve() {
  for (const Reference& r : references_) {
    const QString name = FromAnsi(r.name);
    TPropValue v;
    if (name.compare("Owner", Qt::CaseInsensitive) == 0) {
      v.Component = root_;
    } else if (const qsizetype dot = name.indexOf('.'); dot >= 0) {
      v.Component = InWindow(name.left(dot), name.mid(dot + 1));
    } else {
      v.Component = Owned(name);
    }
    r.set(r.target, v);
  }
}

}  // namespace

QWidget* ReadComponentStream(TStream& stream, QWidget* component) {
  TReader reader(stream);
  return reader.ReadRoot(component);
}

void RegisterComponentClass(const TPublishedClass& cls) {
  for (const TPublishedClass* c = &cls; c; c = c->parent) {
    const TPublishedClass* known = FindRegisteredClass(c->className);
    if (known == c) continue;
    if (known) throw EFilerError(QString("A class named ") + c->className + " already exists");
    Registry().push_back(c);
  }
}

const TPublishedClass* FindRegisteredClass(std::string_view name) {
  for (const TPublishedClass* c : Registry())
    if (SameText(c->className, name)) return c;
  return nullptr;
}

const TPublishedClass* PublishedClassOf(const QObject* component) {
  return component ? FindPublishedClass(component->metaObject()->className()) : nullptr;
}
