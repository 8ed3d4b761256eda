// Archives, compressed files and documents made in memory for the tests, with libarchive's
// writer (the reader under test is its other half, so what it reads was written independently
// of our code), and a small PDF written by hand.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qm::test {

struct ArchiveMember {
  std::string name;
  std::string data;
};

// format: zip, tar, 7z, cpio or raw (one member, for a single compressed file); filter: "" or a
// libarchive filter name (gzip, bzip2, xz, zstd, lz4); options: libarchive writer options.
inline std::string MakeArchive(const std::string& format, const std::string& filter,
                               const std::vector<ArchiveMember>& members, const std::string& options = "",
                               const char* passphrase = nullptr) {
  archive* a = archive_write_new();
  if (format == "zip") archive_write_set_format_zip(a);
  else if (format == "tar") archive_write_set_format_pax_restricted(a);
  else if (format == "7z") archive_write_set_format_7zip(a);
  else if (format == "cpio") archive_write_set_format_cpio_newc(a);
  else archive_write_set_format_raw(a);
  if (!filter.empty() && archive_write_add_filter_by_name(a, filter.c_str()) != ARCHIVE_OK)
    throw std::runtime_error("no filter " + filter);
  if (!options.empty()) archive_write_set_options(a, options.c_str());
  if (passphrase != nullptr) archive_write_set_passphrase(a, passphrase);
  std::string out;
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(
      a, &out, nullptr,
      [](archive*, void* data, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
        return static_cast<la_ssize_t>(length);
      },
      nullptr);
  for (const ArchiveMember& member : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member.name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(member.data.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, 1700000000, 0);
    if (archive_write_header(a, entry) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a));
    if (!member.data.empty()) archive_write_data(a, member.data.data(), member.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// A PDF of the given pages, each a list of text lines in Helvetica.
inline std::string MakePdf(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> objects;
  std::string kids;
  const size_t fontObject = 3 + 2 * pages.size();
  for (size_t i = 0; i < pages.size(); ++i) {
    const size_t page = 3 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    std::string content = "BT /F1 18 Tf 72 720 Td ";
    for (const std::string& line : pages[i]) content += "(" + line + ") Tj 0 -30 Td ";
    content += "ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(page + 1) +
                      " 0 R /Resources << /Font << /F1 " + std::to_string(fontObject) + " 0 R >> >> >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  objects.insert(objects.begin(), "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  objects.insert(objects.begin(), "<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace qm::test
