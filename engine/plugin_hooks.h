/* The hooks that a plug-in search hands the worker. Plain C so that plug-ins of any compiler
   speak it. */
#ifndef QUILLMARSH_PLUGIN_HOOKS_H
#define QUILLMARSH_PLUGIN_HOOKS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QmSpan {
  int32_t offset; /* bytes from the start of the line */
  int32_t length; /* bytes */
} QmSpan;

/* The spans of one line as a line hook sees them. The hook may change items[0..count) and add
   spans with add(); items may move when add() grows the list. */
typedef struct QmSpanList {
  QmSpan* items;
  int32_t count;
  int32_t capacity;
  void* owner; /* the worker's; leave it alone */
  int32_t (*add)(struct QmSpanList* list, int32_t offset, int32_t length); /* 0 when full */
} QmSpanList;

/* line: the line, zero-terminated (a line of a file keeps its line break). 0 = not a hit. */
typedef int32_t (*QmLineHook)(const char* line, QmSpanList* spans);

/* phase 0: (folder, file name), 0 skips the file; phase 1: (folder, full path) after the file
   was opened, the result is ignored. */
typedef int32_t (*QmFileHook)(const char* folder, const char* nameOrPath, int32_t phase);

/* The most spans one line may carry through a hook. */
#define QM_SPAN_LIST_LIMIT 65536

#ifdef __cplusplus
}
#endif

#endif
