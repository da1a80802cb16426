#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Comments on their way to the comment endpoint. A comment is kept in a small file in the data
// directory from the moment it is committed until the server takes it (answers 2xx), so one that
// could not be sent (no network, refused, a timeout, an HTTP error) is not lost: every later
// start sends the kept ones again, in the background, and forgets each once it is taken, so it
// is never sent again after that. The file holds at most kMaxComments comments of at most
// kMaxLength characters; when it is full the oldest goes. Every change replaces the whole file
// through a temporary one, so a crash leaves the old outbox or the new, never a part.
// Main thread only (the HTTP answers arrive there too).
class CommentOutbox {
public:
    static constexpr std::size_t kMaxComments = 20;
    // The comment box's limit, in characters.
    static constexpr std::size_t kMaxLength = 500;
    static constexpr const char* kFileName = "comment_outbox.txt";

    struct Entry {
        long id = 0;        // unique within the file, growing
        std::string text;   // as typed (UTF-8)
    };

    // The outbox in the program's data directory.
    static CommentOutbox inDataDirectory();
    explicit CommentOutbox(std::string path) : path_(std::move(path)) {}

    // Keeps `comment` (cut to kMaxLength characters) and sends it now.
    void send(const std::string& comment) const;
    // Sends every comment an earlier run kept. Returns how many.
    std::size_t resendKept() const;

    // The comments kept, oldest first. An unreadable file holds none (one line on stderr).
    std::vector<Entry> entries() const;
    // Adds `comment` as the newest; the id given, 0 when the file could not be written.
    long keep(const std::string& comment) const;
    // Drops the comment with this id, if it is still there.
    void forget(long id) const;

    const std::string& path() const { return path_; }

private:
    void post(const Entry& entry) const;
    bool write(const std::vector<Entry>& entries) const;

    std::string path_;
};
