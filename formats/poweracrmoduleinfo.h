/* The interface between the compression framework and its modules: the record
   a module describes itself with and the entry points a module library
   exports. Plug-in modules include this header; it is plain C so that a
   module may be written in C as well.

   A module library exports, by these names and with C linkage:
     GetPowerArcModuleInfo, SetOptions, Compress, CompressMem, Decompress.
   The framework calls only GetPowerArcModuleInfo (once, when it registers the
   library) and Decompress; the other three must be present but their
   arguments are the module's own business. */
#ifndef KORV_POWERACRMODULEINFO_H
#define KORV_POWERACRMODULEINFO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every module's record carries exactly this text (case-sensitive). */
#define POWERARC_SIGNATURE "AA6F3C60-37D7-11D4-B4BF-D80DBEC04C01"
#define POWERARC_MODULE_ID_SIZE 8

/* The stored form of this record is 32 bytes with 4-byte pointers, as it was
   on a 32-bit host. On 64-bit Linux the record holds native pointers, so the
   fields keep their order but the four pointers are 8 bytes each and
   ModuleID sits at offset 40 (48 bytes in all). Nothing stores the record; it
   only passes between the framework and a library built for this host. */
typedef struct PowerArcModuleInfo {
  const char* Signature;   /* POWERARC_SIGNATURE */
  const char* Name;        /* short name */
  const char* Description; /* one or more lines separated by CR LF */
  /* NUL-terminated names one after another, ended by an empty text (a single
     NUL byte when there are none); never null. */
  const char* OptionNames;
  int32_t Param1; /* the module's own; the framework does not read them */
  int32_t Param2;
  char ModuleID[POWERARC_MODULE_ID_SIZE]; /* no terminator, written at the front of each container */
} PowerArcModuleInfo;

/* The callbacks a module decodes through. Context is the opaque pointer the
   module was given. Read returns the number of bytes read, 0 at the end of
   the data (and after a failure of the source); Write returns the number of
   bytes written, fewer than Count when the destination refused them. */
typedef int32_t (*TReadFunc)(void* Context, void* Buffer, int32_t Count);
typedef int32_t (*TWriteFunc)(void* Context, const void* Buffer, int32_t Count);

typedef const PowerArcModuleInfo* (*TGetPowerArcModuleInfo)(void);
/* Reads the module data through ReadFunc until it returns 0 and writes every
   decoded byte through WriteFunc. Returns 0 when the data decoded; any other
   value reports a failure (a C++ module may also throw). */
typedef int32_t (*TPowerArcDecompress)(void* Context, TReadFunc ReadFunc, TWriteFunc WriteFunc);
/* Never called by this program; only their presence is checked. */
typedef void (*TPowerArcSetOptions)(void);
typedef void (*TPowerArcCompress)(void);
typedef void (*TPowerArcCompressMem)(void);

#ifdef __cplusplus
}
#endif

#endif
