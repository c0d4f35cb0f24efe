#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kedai {

// The preferences store kept in one SQLite file. All keys live in an in-memory map, so
// reads never touch the disk; commit() writes only the keys changed since the last commit,
// in one transaction. One thread uses an object. An open store keeps its file locked, so a
// second open of it (another game, `kedai prefs`) fails as "in use" until it is closed.
//
// No commit waits for the disk: commits append to the write-ahead log without an fsync and
// SQLite never checkpoints inside one. A background thread with its own connection copies
// the log into the file once it holds kCheckpointPages pages; flush() (scene loads, close)
// empties the log and writes it afresh once, so the log's one synced header write happens
// there too rather than in the next frame.
class SqlitePreferences final : public Preferences {
public:
    // Opens (or creates, with its parent directories) the store at `path`; ":memory:" keeps
    // no file. A file that is not a readable store is renamed to "<path>.corrupt-<n>" (a
    // fresh n) and an empty store takes its place; *error_line then says so. Returns null,
    // with *error_line set, only when no store can be opened at `path` (permissions, lock,
    // I/O error, an empty path); the file is then left as it is.
    static std::unique_ptr<SqlitePreferences> open(const std::string& path, std::string* error_line);

    // Flushes, so an orderly shutdown loses nothing; call flush() first to see its errors.
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int get_int(std::string_view key, int def) const override;
    float get_float(std::string_view key, float def) const override;
    std::string get_string(std::string_view key, std::string_view def) const override;
    bool has_key(std::string_view key) const override;

    void set_int(std::string_view key, int value) override;
    void set_float(std::string_view key, float value) override;
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    void delete_all() override;

    // Log pages after which the background checkpointer copies the log into the file.
    static constexpr int kCheckpointPages = 256;

    // A failed commit keeps its writes pending, reports through last_error() and is retried
    // by the next commit().
    void commit() override;
    void flush() override;

    void for_each(const std::function<void(const std::string&, const PrefValue&)>& fn) const override;

    // Why the last commit() or flush() failed; empty after one that succeeded.
    const std::string& last_error() const { return last_error_; }
    const std::string& path() const { return path_; }

private:
    // A key whose `live` is false is a delete waiting for the next commit.
    struct Entry {
        PrefValue value;
        bool live = false;
        bool dirty = false;
    };
    using Map = std::map<std::string, Entry, std::less<>>;
    struct OpenStep;
    class Checkpointer;

    explicit SqlitePreferences(std::string path);
    OpenStep open_db();
    OpenStep init_schema();
    OpenStep load_rows();
    bool write_pending(std::string* error);
    void close_db();
    bool hold_file();
    void start_checkpointer();
    Map::iterator slot(std::string_view key);
    void mark_dirty(Map::iterator it);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* write_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* prime_ = nullptr;
    bool ready_ = false;
    int hold_fd_ = -1;  // an flock on the store file: the store is in use while it is held
    std::unique_ptr<Checkpointer> checkpointer_;

    Map entries_;
    std::vector<Map::iterator> dirty_;  // iterators stay valid: entries are erased only by commit
    bool clear_pending_ = false;        // delete_all() ran since the last commit
    std::string last_error_;
};

// The store the game uses by default: $XDG_DATA_HOME/kedai/prefs.db, else
// ~/.local/share/kedai/prefs.db; empty when neither variable is set.
std::string default_store_path();

}  // namespace kedai
