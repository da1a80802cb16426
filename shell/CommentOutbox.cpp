/*
 * Keeps written comments in a small text file until the server has accepted them. A new comment is
 * stored first and posted second; a successful answer removes it by its id, and a failed one
 * leaves it for resendKept() to post again. The file is the shared state: each change reads the
 * whole list, alters it and writes it all back. Entries stay in the order they were added, which
 * is what lets the size limit drop the oldest from the front.
 */
#include "shell/CommentOutbox.h"

#include <algorithm>
#include <charconv>

#include "app/HostSettings.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "shell/CommentSence.h"

using namespace engine;

namespace {

// Must match the file's first line exactly, or entries() reads nothing from it.
constexpr const char* kHeader = "fruitplay comment outbox 1";
// Every comment at its longest, each byte written as %XX, with its id: far below this.
constexpr std::size_t kFileCap = 256 * 1024;

// '%', line breaks and other control bytes as %XX, so one comment is one line.
std::string escape(const std::string& text) {
    // Uppercase digits for the two halves of a byte: a line break, 0x0A, becomes "%0A". The loop
    // reads unsigned bytes so that UTF-8 bytes from 0x80 up are not taken for control characters
    // and pass through unchanged.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c == '%' || c < 0x20 || c == 0x7F) {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// False for a broken escape.
bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the '%' is at 1, and 1 + 2 reaches the
        // size 3, so the escape is broken.
        if (i + 2 >= text.size()) return false;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

std::size_t characterCount(const std::string& utf8) {
    // Counts the bytes that begin a UTF-8 character by passing over continuation bytes (10xxxxxx),
    // so a two-byte letter counts once.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `most` characters of `utf8`.
std::string firstCharacters(const std::string& utf8, std::size_t most) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Cuts just before the character that would be one too many, never inside one. With a
        // limit of 2, "aéb" is cut at byte 3, where 'b' begins, and gives "aé".
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == most) return utf8.substr(0, i);
    }
    return utf8;
}

} // namespace

CommentOutbox CommentOutbox::inDataDirectory() {
    return CommentOutbox(FileUtils::getInstance()->getWritablePath() + kFileName);
}

std::vector<CommentOutbox::Entry> CommentOutbox::entries() const {
    std::string data, error;
    if (!FileUtils::readSmallFile(path_, kFileCap, data, &error)) {
        log("CommentOutbox", "%s: %s; no kept comments are read", path_.c_str(), error.c_str());
        return {};
    }
    std::vector<Entry> out;
    if (data.empty()) return out;
    std::size_t start = 0;
    bool header = true, skipped = false;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        // A last line without a line break still counts; start then moves past the size and ends
        // the loop.
        if (end == std::string::npos) end = data.size();
        const std::string line = data.substr(start, end - start);
        start = end + 1;
        if (header) {
            if (line != kHeader) {
                log("CommentOutbox", "%s is not a comment outbox; no kept comments are read", path_.c_str());
                return {};
            }
            header = false;
            continue;
        }
        Entry entry;
        // The first blank ends the id and later ones belong to the text: "7 Hi%0Athere" is id 7
        // with a two-line comment.
        const std::size_t blank = line.find(' ');
        const char* first = line.data();
        const char* last = line.data() + (blank == std::string::npos ? line.size() : blank);
        const auto parsed = std::from_chars(first, last, entry.id);
        // The number must fill everything before the blank, so "7x Hi" is left out. Ids start at 1
        // because keep() returns 0 for a failed write. One bad line costs only itself, not the
        // rest of the file.
        if (blank == std::string::npos || parsed.ec != std::errc() || parsed.ptr != last || entry.id <= 0 ||
            !unescape(line.substr(blank + 1), entry.text) || entry.text.empty() ||
            characterCount(entry.text) > kMaxLength) {
            skipped = true;
            continue;
        }
        out.push_back(std::move(entry));
    }
    if (skipped) log("CommentOutbox", "%s: unreadable lines left out", path_.c_str());
    // The newest are kept when a file holds more than it may.
    if (out.size() > kMaxComments) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(kMaxComments));
    return out;
}

bool CommentOutbox::write(const std::vector<Entry>& entries) const {
    std::string data = std::string(kHeader) + "\n";
    for (const Entry& e : entries) data += std::to_string(e.id) + " " + escape(e.text) + "\n";
    std::string error;
    if (FileUtils::writeFileAtomically(path_, data, &error)) return true;
    log("CommentOutbox", "cannot write %s: %s", path_.c_str(), error.c_str());
    return false;
}

long CommentOutbox::keep(const std::string& comment) const {
    std::vector<Entry> kept = entries();
    long id = 1;
    // One more than the highest id in the file: 3 and 7 give 8, and an empty list gives 1.
    for (const Entry& e : kept) id = std::max(id, e.id + 1);
    kept.push_back({id, firstCharacters(comment, kMaxLength)});
    if (kept.size() > kMaxComments) kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMaxComments));
    return write(kept) ? id : 0;
}

void CommentOutbox::forget(long id) const {
    // Read afresh, because other comments may have been kept or forgotten between the post and its
    // answer.
    std::vector<Entry> kept = entries();
    const auto gone = std::remove_if(kept.begin(), kept.end(), [id](const Entry& e) { return e.id == id; });
    // An id that is no longer there leaves the file unwritten.
    if (gone == kept.end()) return;
    kept.erase(gone, kept.end());
    write(kept);
}

void CommentOutbox::send(const std::string& comment) const {
    // Stored before posting, so a run that ends before the answer still has the comment. If
    // storing fails the id is 0 and the comment is posted all the same. The post carries the full
    // text, while the stored copy is cut to kMaxLength.
    const Entry entry{keep(comment), comment};
    post(entry);
}

std::size_t CommentOutbox::resendKept() const {
    // What a run that ended half-way through a write left beside the file goes first.
    FileUtils::removeLeftoverTemporaries(path_);
    const std::vector<Entry> kept = entries();
    // Walks a copy of the list, so an answer that rewrites the file does not disturb the loop. The
    // count returned is of posts handed over, not of comments delivered.
    for (const Entry& e : kept) post(e);
    return kept.size();
}

void CommentOutbox::post(const Entry& entry) const {
    HttpRequest request;
    request.url = hosts::commentURL();
    request.body = commentPostBody(entry.text);
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    // Not tied to any scene: the answer must reach the outbox even after the scene has gone.
    const CommentOutbox outbox = *this;
    // Copied out because entry refers to the caller's local object, which may be gone when the
    // answer arrives.
    const long id = entry.id;
    request.onCompleted = [outbox, id](const HttpResponse& response) {
        // Id 0 marks a comment that never reached the file, so there is nothing to remove.
        if (response.succeeded && id > 0) outbox.forget(id);
    };
    HttpClient::getInstance()->post(std::move(request));
}
