/* Quillmarsh plug-in SDK: the one header a plug-in is built against.

   A plug-in is a shared library "NAME.so" lying directly in the plug-in folder. It exports
       extern "C" int32_t Plug_CreateObject(PluginObject** object);
   which stores a new PluginObject there and returns non-zero, or returns 0 on failure.
   Texts are zero-terminated bytes of the program's code page (UTF-8 on nearly every system).
   See README.md beside this header for how to build one and which thread calls what. */
#ifndef QUILLMARSH_PLUGIN_H
#define QUILLMARSH_PLUGIN_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <assert.h> /* static_assert */
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Commands and messages ---- */

/* Plug-in i (0-based, in loading order) has the command identifier QM_PLUGIN_COMMAND_FIRST + i;
   only identifiers up to QM_PLUGIN_COMMAND_LAST can be chosen. */
#define QM_PLUGIN_COMMAND_FIRST 7000
#define QM_PLUGIN_COMMAND_LAST 7256

/* The messages Quillmarsh_SendMessage carries to the main window. */
#define QM_WM_COPYDATA 0x004A        /* to the active editor view: lParam = const QmCopyData* */
#define QM_WM_SEARCH_PROGRESS 0x0500 /* wParam = a code below, lParam = its payload */
#define QM_WM_PLUGIN_SEARCH 0x0600   /* wParam = your command identifier, lParam = const PluginSearchRequest* */

/* Codes of QM_WM_SEARCH_PROGRESS. */
#define QM_PROGRESS_PATH 0        /* lParam = const char*: shown in the status bar (null empties it) */
#define QM_PROGRESS_FILE_RESULT 2 /* lParam = const QmFileResult*: its rows join the result list */
#define QM_PROGRESS_END 3         /* the worker's end of a search; one a plug-in sends is ignored */
#define QM_PROGRESS_SPANS 4       /* lParam = const QmFileResult*: a row with folder and name, then
                                     one row per span of its hits, "offset, length" */
#define QM_PROGRESS_PATTERN 5     /* lParam = const char*: shown as the search text */

/* ---- Hooks: called by the search worker on its own thread, one line at a time, in the order
   the search walks the files. They must not throw. ---- */

typedef struct QmSpan {
  int32_t offset; /* bytes from the start of the line */
  int32_t length; /* bytes */
} QmSpan;

/* The spans of one line as a line hook sees them: the built-in matcher's matches, or none when
   the matcher is off. The hook may change items[0..count), lower count, or append spans with
   add(); items may move when add() grows the list, so read it again after add(). */
typedef struct QmSpanList {
  QmSpan* items;
  int32_t count;
  int32_t capacity;
  void* owner; /* the worker's; leave it alone */
  int32_t (*add)(struct QmSpanList* list, int32_t offset, int32_t length); /* 0 when full */
} QmSpanList;

/* The most spans one line may carry through a hook. */
#define QM_SPAN_LIST_LIMIT 65536

/* line: the line, zero-terminated, with its line-break bytes. Return 0 for "not a hit". Called
   for every non-empty line the built-in matcher accepted, or for every non-empty line when
   GetMatcherOff() is non-zero. */
typedef int32_t (*QmLineHook)(const char* line, QmSpanList* spans);

/* phase 0: (folder, file name) for a name that passed the masks, and again (folder ending in "/",
   file name) after the size and date filters; return 0 to skip the file.
   phase 1: (folder, full path) once the file is open; the result is ignored. */
typedef int32_t (*QmFileHook)(const char* folder, const char* nameOrPath, int32_t phase);

/* ---- Payloads ---- */

/* One hit line of a QmFileResult. */
typedef struct QmHitLine {
  int32_t line; /* 0-based */
  int32_t spanCount;
  const char* text; /* without its line break */
  const QmSpan* spans;
} QmHitLine;

/* A file's hits for QM_PROGRESS_FILE_RESULT and QM_PROGRESS_SPANS; copied during the call. */
typedef struct QmFileResult {
  const char* folder;
  const char* name;
  const QmHitLine* hits;
  int32_t hitCount;
} QmFileResult;

/* QM_WM_COPYDATA: the text is inserted at the caret of the active editor view. */
typedef struct QmCopyData {
  const char* text;
} QmCopyData;

/* A search with a condition of its own (QM_WM_PLUGIN_SEARCH). Texts may be null for "";
   they need to live only during the call. Switches: 0 off, anything else on. */
typedef struct PluginSearchRequest {
  const char* searchText;
  const char* notRead;    /* kept for the layout; set it to null */
  const char* fileMasks;  /* "*.c;*.h" */
  const char* folders;    /* "/src;/usr/include" */
  int32_t MachCase;
  int32_t WholeWord;
  int32_t NoLineCmt;
  const char* LineComment;
  int32_t NoBlockCmt;
  const char* BlockComment1;
  const char* BlockComment2;
  int32_t RegEx;
  int32_t RegExFile;
  int32_t SubDir;
  int32_t Sphere;   /* 0 folders, 1 open documents, 2 the active document */
  int32_t Size;     /* non-zero: SizeMin and SizeMax are taken */
  uint32_t SizeMin; /* KB */
  uint32_t SizeMax; /* KB */
  int32_t UpdateTime; /* non-zero: UpdateFrom and UpdateTo are taken */
  uint64_t UpdateFrom; /* local time in 100 ns steps from 1601-01-01 */
  uint64_t UpdateTo;
  int32_t CreateTime;
  uint64_t CreateFrom;
  uint64_t CreateTo;
  int32_t AccessTime;
  uint64_t AccessFrom;
  uint64_t AccessTo;
} PluginSearchRequest;

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#define QM_REQUEST_OFFSET(field, offset) \
  static_assert(offsetof(PluginSearchRequest, field) == (offset), "PluginSearchRequest layout: " #field)
QM_REQUEST_OFFSET(searchText, 0);
QM_REQUEST_OFFSET(notRead, 8);
QM_REQUEST_OFFSET(fileMasks, 16);
QM_REQUEST_OFFSET(folders, 24);
QM_REQUEST_OFFSET(MachCase, 32);
QM_REQUEST_OFFSET(WholeWord, 36);
QM_REQUEST_OFFSET(NoLineCmt, 40);
QM_REQUEST_OFFSET(LineComment, 48);
QM_REQUEST_OFFSET(NoBlockCmt, 56);
QM_REQUEST_OFFSET(BlockComment1, 64);
QM_REQUEST_OFFSET(BlockComment2, 72);
QM_REQUEST_OFFSET(RegEx, 80);
QM_REQUEST_OFFSET(RegExFile, 84);
QM_REQUEST_OFFSET(SubDir, 88);
QM_REQUEST_OFFSET(Sphere, 92);
QM_REQUEST_OFFSET(Size, 96);
QM_REQUEST_OFFSET(SizeMin, 100);
QM_REQUEST_OFFSET(SizeMax, 104);
QM_REQUEST_OFFSET(UpdateTime, 108);
QM_REQUEST_OFFSET(UpdateFrom, 112);
QM_REQUEST_OFFSET(UpdateTo, 120);
QM_REQUEST_OFFSET(CreateTime, 128);
QM_REQUEST_OFFSET(CreateFrom, 136);
QM_REQUEST_OFFSET(CreateTo, 144);
QM_REQUEST_OFFSET(AccessTime, 152);
QM_REQUEST_OFFSET(AccessFrom, 160);
QM_REQUEST_OFFSET(AccessTo, 168);
static_assert(sizeof(PluginSearchRequest) == 176, "PluginSearchRequest layout: size");
#undef QM_REQUEST_OFFSET
#endif

/* ---- Reaching the main window ---- */

/* Exported by the program. Delivers the message to the main window before it returns, as a sent
   window message is; call it on the user-interface thread (from Execute or SearchFinished). From
   another thread it waits until the user-interface thread has delivered it, and returns 0 without
   delivering while the window is stopping a search or closing. Returns the message's answer: 1
   when a search request started a search, otherwise 0. Find it at run time:
       QmSendMessageFunction send =
           (QmSendMessageFunction)dlsym(RTLD_DEFAULT, QM_SEND_MESSAGE_NAME); */
#define QM_SEND_MESSAGE_NAME "Quillmarsh_SendMessage"
typedef intptr_t (*QmSendMessageFunction)(uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t Quillmarsh_SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

#ifdef __cplusplus
} /* extern "C" */

/* The object a plug-in creates. The program calls exactly these nine operations, in this slot
   order of the table of virtual functions, all on the user-interface thread. There is no virtual
   destructor: Release() ends the object's life. */
class PluginObject {
 public:
  /* 0: 16 x 16 pixels, 32-bit ARGB (0xAARRGGBB), row by row from the top, owned by the plug-in and
     valid until Release(); null for a default picture. Read once after loading. */
  virtual const uint32_t* GetIcon() = 0;
  /* 1: the user chose the plug-in's command. Return 1 to have a search started with the user's
     search condition and this plug-in's hooks; anything else starts nothing. */
  virtual int32_t Execute(int32_t commandId) = 0;
  /* 2: a search this plug-in requested with QM_WM_PLUGIN_SEARCH has ended. */
  virtual void SearchFinished(int32_t commandId) = 0;
  /* 3: the last call; the library is unloaded after it. */
  virtual void Release() = 0;
  /* 4: writes the name shown in the menu into buffer (size bytes, zero-filled) and returns the
     number of bytes written, less than size. */
  virtual int32_t GetName(char* buffer, int32_t size) = 0;
  /* 5-8: read before each of this plug-in's searches (in the order 8, 6, 7, 5) and handed to the
     search worker unchanged. */
  virtual QmLineHook GetLineHook() = 0;
  virtual QmFileHook GetFileHook() = 0;
  /* non-zero: the built-in matcher is not used; every non-empty line goes to the line hook. */
  virtual int32_t GetMatcherOff() = 0;
  /* non-zero: a search without file masks passes no file at all. */
  virtual int32_t GetEmptyMask() = 0;

 protected:
  ~PluginObject() = default;
};

typedef int32_t (*QmCreateObjectFunction)(PluginObject** object);
#define QM_CREATE_OBJECT_NAME "Plug_CreateObject"

#endif /* __cplusplus */

#endif /* QUILLMARSH_PLUGIN_H */
