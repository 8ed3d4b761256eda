#include "platform/ui_text.h"

#include <atomic>

namespace qm {
namespace {

// Set once at start-up, read from the worker thread too.
std::atomic<TextTranslator> translator{nullptr};

}  // namespace

void SetTextTranslator(TextTranslator value) { translator.store(value); }

std::string UiText(const char* text) {
  const TextTranslator current = translator.load();
  if (current == nullptr) return text;
  std::string translated = current(text);
  return translated.empty() ? std::string(text) : translated;
}

}  // namespace qm
