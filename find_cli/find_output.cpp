#include "find_cli/find_output.h"

#include <cerrno>
#include <chrono>

#include "engine/text_util.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace qm {

FindOutput::FindOutput(SearchResultStore& store, OutputFormat format, std::FILE* out,
                       std::function<void()> onEnd)
    : store_(store), format_(format), out_(out), onEnd_(std::move(onEnd)) {}

std::string JsonString(std::string_view bytes) {
  const std::string utf8 = ToUtf8(bytes);
  std::string out = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) out += Format("\\u%04x", u);
        else out += c;
    }
  }
  out += '"';
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

std::string JsonField(const char* name, std::string_view bytes) {
  std::string field = Format("\"%s\":", name) + JsonString(bytes);
  if (FromUtf8(ToUtf8(bytes)) != bytes) field += Format(",\"%s_bytes\":\"", name) + Base64(bytes) + "\"";
  return field;
}

void FindOutput::Write(const std::string& text) {
  if (writeError_.load() != 0) return;  // the results are lost already: the search is being stopped
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) writeError_.store(errno != 0 ? errno : EIO);
}

void FindOutput::OnShortfall(std::string_view path, const ScanShortfall& shortfall) {
  shortfalls_.Add(shortfall);
  const std::string where(path);
  if (shortfall.errorCode != 0)
    std::fprintf(stderr, "quillmarsh-find: %s: %s\n", where.c_str(), SystemErrorText(shortfall.errorCode).c_str());
  switch (shortfall.trouble) {
    case InnerTrouble::None: break;
    case InnerTrouble::TooLarge:
      std::fprintf(stderr, "quillmarsh-find: %s: not searched: too large unpacked (size or ratio cap)\n", where.c_str());
      break;
    case InnerTrouble::Encrypted: std::fprintf(stderr, "quillmarsh-find: %s: not searched: encrypted\n", where.c_str()); break;
    case InnerTrouble::Damaged:
      std::fprintf(stderr, "quillmarsh-find: %s: damaged or of a form that cannot be read\n", where.c_str());
      break;
  }
  if (shortfall.longLines > 0) {
    std::fprintf(stderr, "quillmarsh-find: %s: %d line(s) over 64 MB passed over\n", where.c_str(),
                 shortfall.longLines);
  }
  if (shortfall.gaveUpLines > 0) {
    std::fprintf(stderr,
                 "quillmarsh-find: %s: %d line(s) not searched to their end: the pattern reached its "
                 "backtracking limit\n",
                 where.c_str(), shortfall.gaveUpLines);
  }
}

void FindOutput::OnFileResult(int32_t storeIndex, size_t firstNewHit) {
  const bool hadHits = store_.read([&](const std::vector<FileResult>& entries) {
    if (storeIndex < 0 || static_cast<size_t>(storeIndex) >= entries.size()) return false;
    const FileResult& file = entries[static_cast<size_t>(storeIndex)];
    if (file.hits.empty()) {
      PrintFile(file);
      return false;
    }
    // Earlier hits of the entry were printed and freed already: all it holds is new.
    if (hadHits_.size() <= static_cast<size_t>(storeIndex)) hadHits_.resize(static_cast<size_t>(storeIndex) + 1);
    const bool firstOfFile = firstNewHit == 0 && !hadHits_[static_cast<size_t>(storeIndex)];
    if (firstOfFile) {
      hadHits_[static_cast<size_t>(storeIndex)] = true;
      ++files_;
    }
    path_ = JoinPath(file.folder, file.name);
    line_.clear();
    // The first row of each batch names its file: a file searched again prints its new rows
    // after another file's.
    for (size_t i = 0; i < file.hits.size(); ++i) PrintHit(file, file.hits[i], i == 0);
    Write(line_);  // one write per file
    lines_ += static_cast<int32_t>(file.hits.size());
    return true;
  });
  if (hadHits) store_.releaseHits(storeIndex);
}

void FindOutput::PrintFile(const FileResult& file) {
  switch (format_) {
    case OutputFormat::Grep: line_ = JoinPath(file.folder, file.name) + "\n"; break;
    case OutputFormat::Rows: line_ = file.folder + "\t" + file.name + "\t\t\n"; break;
    case OutputFormat::Json:
      line_ = "{" + JsonField("folder", file.folder) + "," + JsonField("name", file.name) + "}\n";
      break;
  }
  Write(line_);
}

void FindOutput::PrintHit(const FileResult& file, const LineHitView& hit, bool namesFile) {
  const std::string number = std::to_string(hit.line + 1);
  switch (format_) {
    case OutputFormat::Grep:
      line_ += path_;
      line_ += ':';
      line_ += number;
      line_ += ':';
      line_ += hit.text;
      line_ += '\n';
      break;
    case OutputFormat::Rows:
      if (namesFile) {
        line_ += file.folder;
        line_ += '\t';
        line_ += file.name;
      } else {
        line_ += '\t';
      }
      line_ += '\t';
      line_ += number;
      line_ += '\t';
      line_ += hit.text;
      line_ += '\n';
      break;
    case OutputFormat::Json: {
      line_ += "{" + JsonField("folder", file.folder) + "," + JsonField("name", file.name) + ",\"line\":" + number +
               "," + JsonField("text", hit.text) + ",\"spans\":[";
      for (size_t i = 0; i < hit.spans.size(); ++i) {
        if (i > 0) line_ += ',';
        line_ += Format("{\"offset\":%d,\"length\":%d}", hit.spans[i].offset, hit.spans[i].length);
      }
      line_ += "]}\n";
      break;
    }
  }
}

void FindOutput::OnFolderSkipped(const SkippedFolder& folder) {
  const int error = folder.reason == SkippedFolder::Reason::NotAFolder ? ENOTDIR : folder.errorCode;
  std::fprintf(stderr, "quillmarsh-find: %s: %s\n", folder.folder.c_str(), SystemErrorText(error).c_str());
}

void FindOutput::OnSearchEnd(int32_t endFlags) {
  if (std::fflush(out_) != 0 && writeError_.load() == 0) writeError_.store(errno != 0 ? errno : EIO);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    endFlags_.store(endFlags);
  }
  ended_.notify_all();
  if (onEnd_) onEnd_();
}

bool FindOutput::WaitForEnd(int milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return endFlags_.load() != 0; });
}

}  // namespace qm
