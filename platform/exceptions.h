// The exceptions of the file, stream and component code. Each one knows its
// class name, because the system shows a failed file operation as the class
// name followed directly by the message ("EFOpenError" "Cannot open file x").
//
// Other units declare their own classes the same way:
//   KORV_DECLARE_EXCEPTION(EBZip2Error, Exception);
#pragma once

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
  const QString& Message() const { return message_; }
  virtual const char* ClassName() const { return "Exception"; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString message_;
  std::string utf8_;
};

#define KORV_DECLARE_EXCEPTION(Name, Base)                       \
  class Name : public Base {                                     \
   public:                                                       \
    using Base::Base;                                            \
    const char* ClassName() const override { return #Name; }     \
  }

// Silent exception: unwinds an operation without showing anything.
KORV_DECLARE_EXCEPTION(EAbort, Exception);

KORV_DECLARE_EXCEPTION(EStreamError, Exception);
KORV_DECLARE_EXCEPTION(EFCreateError, EStreamError);
KORV_DECLARE_EXCEPTION(EFOpenError, EStreamError);
KORV_DECLARE_EXCEPTION(EWriteError, EStreamError);
KORV_DECLARE_EXCEPTION(EFilerError, EStreamError);
KORV_DECLARE_EXCEPTION(EReadError, EFilerError);
// A file far larger than any of its kind, refused before it is read.
KORV_DECLARE_EXCEPTION(EFileTooLarge, EReadError);
KORV_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
KORV_DECLARE_EXCEPTION(EComponentError, Exception);
KORV_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
KORV_DECLARE_EXCEPTION(EOutOfResources, Exception);
