// The text of a PDF file through poppler, in a module of its own: the engine opens it with the
// first PDF it reads, so that a search without documents does not load poppler and the score of
// libraries it needs at every start.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace {

void Quiet(const std::string&, void*) {}

}  // namespace

// 0: read (text appended, a line per line of pdftotext, its page feeds left out); 1: the file
// cannot be parsed; 2: it needs a password; 3: too large. keepGoing(context) is asked before each
// page: false ends the text there.
extern "C" __attribute__((visibility("default"))) int QmPdfText(const char* data, size_t size, std::string* text,
                                                                 bool (*keepGoing)(void*), void* context) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { poppler::set_debug_error_function(&Quiet, nullptr); });
  if (size > static_cast<size_t>(INT_MAX)) return 3;
  std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(data, static_cast<int>(size)));
  if (!document) return 1;
  if (document->is_locked()) return 2;
  const int pages = document->pages();
  for (int i = 0; i < pages; ++i) {
    if (keepGoing != nullptr && !keepGoing(context)) break;
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page) continue;
    const poppler::byte_array utf8 = page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    for (const char c : utf8)
      if (c != '\r' && c != '\f' && c != '\0') *text += c;
    if (!text->empty() && text->back() != '\n') *text += '\n';
  }
  return 0;
}
