/*
 * Reads PO translation files through libgettextpo and writes them back. Reading loads the bytes
 * under a size limit, rejects any NUL, copies them into an anonymous memory file and lets the
 * library parse that by its /proc path; library problems are collected through a thread-local
 * record and turned into EPoFile. Parsed entries skip the header and obsolete entries, take line
 * numbers from a separate scan of the raw bytes matched by order, and must be UTF-8. Writing
 * builds a new file with a UTF-8 header, writes it beside the target as ".tmp" and renames it over
 * the target.
 */
#include "platform/po/PoFile.h"

#include <gettext-po.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/SafeFile.h"
#include "platform/TextCodec.h"

#if defined(__SANITIZE_ADDRESS__)
// libgettextpo 0.21 keeps some strings of what it read or was given (a message's msgctxt, its
// comment lines) after po_file_free: the library's own leaks, which the sanitizer build reports
// at exit unless told they are not ours. The leak checker asks for this list by this name.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo.so\n"; }
// Keeps the list of suppressed leaks out of the report printed at exit.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace platform {

namespace {

// The first problem libgettextpo reports while it reads a file. The handler runs inside the
// library's C code, so it only records; the reader raises afterwards.
struct ReadProblems {
  // Empty means no error has been recorded; the readers treat any recorded text as failure.
  std::string first;
  size_t line = 0;
  bool fatal = false;
};
// The library's handlers get no pointer of ours, so each read or write publishes its record here
// for that one call only; being thread_local keeps reads on other threads apart, and while it is
// null, reports are dropped.
thread_local ReadProblems* currentProblems = nullptr;

void Record(int severity, const char* filename, size_t lineno, const char* text) {
  // Warnings never fail a file; only the first error's text and line are kept.
  if (!currentProblems || severity == PO_SEVERITY_WARNING) return;
  if (currentProblems->first.empty()) {
    currentProblems->first = text ? text : "unreadable";
    while (!currentProblems->first.empty() && currentProblems->first.back() == '\n') currentProblems->first.pop_back();
    // A missing file name or a line of size_t(-1) means the library gave no line, stored as 0 so
    // Located leaves it out.
    currentProblems->line = filename && lineno != size_t(-1) ? lineno : 0;
  }
  if (severity == PO_SEVERITY_FATAL_ERROR) currentProblems->fatal = true;
}

void OnError(int severity, po_message_t, const char* filename, size_t lineno, size_t, int, const char* text) {
  Record(severity, filename, lineno, text);
}

// Used for problems that involve two messages; only the first message's text and location are
// kept.
void OnError2(int severity, po_message_t, const char* filename, size_t lineno, size_t, int, const char* text,
              po_message_t, const char*, size_t, size_t, int, const char*) {
  Record(severity, filename, lineno, text);
}

const po_xerror_handler kHandler{OnError, OnError2};

struct FileCloser {
  void operator()(po_file* file) const { po_file_free(file); }
};
using PoFilePtr = std::unique_ptr<po_file, FileCloser>;

std::string Located(const std::string& shownName, size_t line, const std::string& text) {
  return shownName + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + text;
}

// The line of each entry's start (its msgctxt, else its msgid), in file order, header included;
// obsolete entries ("#~") are not counted, as the reader leaves them out too.
std::vector<int> EntryLines(const std::vector<uint8_t>& bytes) {
  std::vector<int> lines;
  int line = 1, pendingContext = 0;
  for (size_t at = 0; at < bytes.size(); ++line) {
    const auto* start = reinterpret_cast<const char*>(bytes.data()) + at;
    const size_t left = bytes.size() - at;
    const void* end = std::memchr(start, '\n', left);
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - start) : left;
    const std::string_view text(start, length);
    if (text.starts_with("msgctxt")) {
      pendingContext = line;
    } else if (text.starts_with("msgid ") || text.starts_with("msgid\t")) {
      lines.push_back(pendingContext ? pendingContext : line);
      pendingContext = 0;
    }
    // The +1 skips the newline; on a last line without one it steps past the end and ends the
    // loop.
    at += length + 1;
  }
  return lines;
}

// The charset the header declares ("UTF-8"), empty when it names none.
std::string DeclaredCharset(po_file_t file) {
  // The library hands over a copy of the header, ours to free, though it is declared const.
  char* header = const_cast<char*>(po_file_domain_header(file, nullptr));
  // No header means no declared charset, which the reader accepts.
  if (!header) return {};
  char* contentType = po_header_field(header, "Content-Type");
  std::free(header);
  if (!contentType) return {};
  std::string value = contentType;
  std::free(contentType);
  const size_t at = value.find("charset=");
  if (at == std::string::npos) return {};
  // 8 is the length of "charset="; "text/plain; charset=UTF-8" yields "UTF-8", with trailing
  // spaces and semicolons trimmed.
  std::string charset = value.substr(at + 8);
  while (!charset.empty() && (charset.back() == ' ' || charset.back() == ';')) charset.pop_back();
  return charset;
}

// Compares without regard to case, so "utf8" and "Utf-8" pass.
bool IsUtf8Name(std::string charset) {
  for (char& c : charset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return charset == "UTF-8" || charset == "UTF8";
}

// The bytes as a file that libgettextpo can open by name: an anonymous memory file, so that
// what is parsed is exactly what was read and checked.
class MemoryFile {
 public:
  explicit MemoryFile(const std::vector<uint8_t>& bytes, const std::string& shownName) {
    // MFD_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    fd_ = memfd_create("torvel-po", MFD_CLOEXEC);
    if (fd_ < 0) throw EPoFile(shownName + ": " + std::strerror(errno));
    size_t done = 0;
    // write may store fewer bytes than asked, so the loop continues from where it stopped.
    while (done < bytes.size()) {
      const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) throw EPoFile(shownName + ": " + std::strerror(errno));
      done += static_cast<size_t>(n);
    }
  }
  ~MemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // The library opens this same memory file through the process's descriptor link, which works
  // only while this object keeps the descriptor open.
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_ = -1;
};

std::string TextOf(const char* text) { return text ? text : ""; }

}  // namespace

bool PoFilesSupported() { return true; }

std::vector<PoEntry> ReadPoFile(const std::string& path, const std::string& shownName, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadRegularFile(path, maxBytes);
  } catch (const EFileRefused& e) {
    // The refusal gives no size, so the size is asked for again to tell a file that is too large
    // from other failures.
    std::error_code error;
    if (const auto size = std::filesystem::file_size(path, error); !error && size > maxBytes)
      throw EPoFile(shownName + ": larger than " + std::to_string(maxBytes >> 20) +
                    " MiB, far more than the texts of a game: not read");
    throw EPoFile(shownName + ": " + (e.Reason().empty() ? std::string(e.what()) : e.Reason()));
  }
  return ParsePoBytes(bytes, shownName);
}

std::vector<PoEntry> ParsePoBytes(const std::vector<uint8_t>& bytes, const std::string& shownName) {
  // A NUL byte cuts the library's strings short and is never in a translation.
  if (std::memchr(bytes.data(), 0, bytes.size())) throw EPoFile(shownName + ": not a PO file (it holds a NUL byte)");
  // Lives until the function returns, past the po_file_read call that opens it by path.
  const MemoryFile memory(bytes, shownName);
  ReadProblems problems;
  // Set only around the library call so that the handlers record into this call's problems.
  currentProblems = &problems;
  PoFilePtr file(po_file_read(memory.Path().c_str(), &kHandler));
  currentProblems = nullptr;
  // Any recorded error rejects the file, even when the library still returned one.
  if (!problems.first.empty() || !file)
    throw EPoFile(Located(shownName, problems.line, problems.first.empty() ? "cannot be read" : problems.first));
  const std::string charset = DeclaredCharset(file.get());
  // A file without a declared charset is accepted; each of its texts is still checked for UTF-8
  // below.
  if (!charset.empty() && !IsUtf8Name(charset))
    throw EPoFile(shownName + ": charset " + charset + ": translations are read in UTF-8 only (charset=UTF-8)");

  const std::vector<int> lines = EntryLines(bytes);
  std::vector<PoEntry> entries;
  po_message_iterator_t iterator = po_message_iterator(file.get(), nullptr);
  size_t index = 0;
  while (po_message_t message = po_next_message(iterator)) {
    if (po_message_is_obsolete(message)) continue;
    const int line = index < lines.size() ? lines[index] : 0;
    ++index;
    PoEntry entry{TextOf(po_message_msgctxt(message)),
                  TextOf(po_message_msgid(message)),
                  TextOf(po_message_msgstr(message)),
                  po_message_is_fuzzy(message) != 0,
                  TextOf(po_message_prev_msgid(message)),
                  TextOf(po_message_extracted_comments(message)),
                  line};
    // The header has an empty msgid and no context; it was still counted in index, as EntryLines
    // counts it.
    if (entry.original.empty() && entry.context.empty()) continue;  // the header
    for (const std::string* text : {&entry.context, &entry.original, &entry.translation}) {
      if (!IsValidUtf8(*text)) {
        // The iterator is not owned by a smart pointer, so it is freed before throwing; the file
        // is freed by PoFilePtr.
        po_message_iterator_free(iterator);
        throw EPoFile(Located(shownName, static_cast<size_t>(line), "not UTF-8 (translations are read in UTF-8 only)"));
      }
    }
    entries.push_back(std::move(entry));
  }
  po_message_iterator_free(iterator);
  return entries;
}

void WritePoFile(const std::string& path, const std::string& language, const std::vector<PoEntry>& entries) {
  PoFilePtr file(po_file_create());
  po_message_iterator_t iterator = po_message_iterator(file.get(), nullptr);
  po_message_t header = po_message_create();
  // The header entry is the one with an empty msgid; its msgstr carries the fields, including the
  // UTF-8 charset the reader expects.
  po_message_set_msgid(header, "");
  const std::string headerText = "Language: " + language +
                                 "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
                                 "Content-Transfer-Encoding: 8bit\n";
  po_message_set_msgstr(header, headerText.c_str());
  po_message_insert(iterator, header);
  for (const PoEntry& entry : entries) {
    po_message_t message = po_message_create();
    if (!entry.comment.empty()) po_message_set_extracted_comments(message, entry.comment.c_str());
    po_message_set_msgctxt(message, entry.context.c_str());
    po_message_set_msgid(message, entry.original.c_str());
    po_message_set_msgstr(message, entry.translation.c_str());
    if (!entry.previous.empty()) po_message_set_prev_msgid(message, entry.previous.c_str());
    po_message_set_fuzzy(message, entry.fuzzy ? 1 : 0);
    po_message_insert(iterator, message);
  }
  po_message_iterator_free(iterator);
  // Writing to a temporary file and renaming it replaces the target only after a complete write;
  // on failure the temporary file is removed and any existing target is left as it was.
  const std::string temporary = path + ".tmp";
  ReadProblems problems;
  currentProblems = &problems;
  po_file_t written = po_file_write(file.get(), temporary.c_str(), &kHandler);
  currentProblems = nullptr;
  if (!written || !problems.first.empty()) {
    std::remove(temporary.c_str());
    throw EPoFile(path + ": " + (problems.first.empty() ? std::string("cannot be written") : problems.first));
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    throw EPoFile(path + ": " + reason);
  }
}

}  // namespace platform
