#pragma once
#include <cstdint>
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
// reads never touch the disk; commit() hands on only the keys changed since the last commit.
// One thread uses an object. An open store keeps its file locked, so a second open of it
// (another game, `kedai prefs`) fails as "in use" until it is closed.
//
// No commit waits for the disk. commit() encodes the frame's writes as one record (sequence
// number, checksum) and copies it into "<path>-handoff", mapped shared over space the file
// has reserved (one pwrite where the file system may not keep reserved blocks, or past the
// reserve): no system call, and the record survives a kill of the process the moment
// commit() returns (not a power loss: nothing is synced per frame). The record then goes to
// a writer thread that owns the SQLite connection and applies the queued records in one
// transaction, as one change (each key's last write), together with the last sequence
// number applied. Opening replays the records the file holds beyond that number, so a kill
// loses only the writes of a frame whose commit() had not returned; records that were not
// applied are never discarded. The hand-off file starts with the store's tag, so a hand-off
// file of another store is moved aside, never replayed; it starts over after that header
// once the writer has applied everything in it, and never grows past a fixed bound (a
// larger file is not ours and is not read). Frames far faster than a game's never find the
// writer done: once per 256 KB of records a commit waits for it, at most 0.5 ms. The
// hand-off file is the store's own: a symbolic link or a second hard link in its place is
// refused. The writer also checkpoints the log once it holds kCheckpointPages pages, and
// flush() (scene loads, close) waits for it to apply everything, empty the log and write it
// afresh once, so the log's synced header write lands there.
// A ":memory:" store keeps no file and opens no SQLite: its map is all of it, so a commit only
// settles the frame's writes.
class SqlitePreferences final : public Preferences {
public:
    // Opens (or creates, with its parent directories) the store at `path`; ":memory:" keeps
    // no file. A file that is not a readable store is renamed to "<path>.corrupt-<n>" (a
    // fresh n) and an empty store takes its place; *error_line then says so. Returns null,
    // with *error_line set, only when no store can be opened at `path` (permissions, lock,
    // I/O error, a full disk, an empty path); the file is then left as it is. A row SQLite
    // reads but the store cannot (a cell of the wrong type) keeps its key out of the store's
    // view, as if missing; *error_line then names it and every other key stays readable.
    static std::unique_ptr<SqlitePreferences> open(const std::string& path, std::string* error_line);
    // Opens the store at `path` for reading only, as the game would see it (the hand-off's
    // records applied in memory): no file is moved or changed (SQLite may leave its empty
    // "-wal" and "-shm" beside the store), and an unreadable file is reported, not moved. Null, with *error_line set, when it cannot be read;
    // else *error_line names what could not be read, or is empty. commit() and flush() do nothing.
    static std::unique_ptr<SqlitePreferences> open_read_only(const std::string& path, std::string* error_line);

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

    // Log pages after which the writer copies the log into the file.
    static constexpr int kCheckpointPages = 256;

    // A commit whose hand-off fails keeps its writes pending, reports through last_error()
    // and is retried by the next commit(). A failure of the writer (its records stay in the
    // hand-off file and are retried) is reported by the next commit() and by flush().
    void commit() override;
    void flush() override;
    // Waits until the writer has applied every record handed on, or failed on one; unlike
    // flush() it neither syncs nor empties the log.
    void wait_for_writer();

    void for_each(const std::function<void(const std::string&, const PrefValue&)>& fn) const override;

    // Why the last commit() or flush() failed; empty after one that succeeded.
    const std::string& last_error() const { return last_error_; }
    std::string_view commit_error() const override { return last_error_; }
    // After a failed flush(): whether some writes are only in memory (lost when the store
    // closes) rather than waiting in the hand-off file for the next open.
    bool writes_only_in_memory() const { return !dirty_.empty() || clear_pending_; }
    std::string unsaved_writes() const override {
        return writes_only_in_memory() ? "the run's last writes are lost"
                                       : "the run's writes wait in " + path() + "-handoff for the next open";
    }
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
    class Writer;
    class FileReader;
    struct Batch;

    SqlitePreferences(std::string path, bool read_only);
    OpenStep open_db();
    OpenStep init_schema();
    OpenStep load_rows();
    void note_bad_cells();
    std::string notices() const;
    OpenStep replay_handoff();
    OpenStep set_aside_handoff(const std::string& why);
    void apply_in_memory(std::string_view payload);
    // The SQLite side: used by the writer thread once it runs, else by the calling thread.
    bool apply(const Batch& batch, std::string* error);
    std::string empty_log();
    bool hand_off(std::string* error);
    bool hand_off_pending(const char* what);
    void reserve_handoff(std::uint64_t needed);
    void unmap_handoff();
    void encode_pending();
    void settle_pending();
    void close_db();
    bool hold_file();
    Map::iterator slot(std::string_view key);
    void mark_dirty(Map::iterator it);

    std::string path_;
    bool read_only_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* write_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* prime_ = nullptr;
    sqlite3_stmt* applied_ = nullptr;
    bool ready_ = false;
    bool checkpoint_due_ = false;  // set by the log hook inside the writer's commit
    int hold_fd_ = -1;             // an flock on the store file: the store is in use while it is held
    int handoff_fd_ = -1;
    std::uint64_t handoff_end_ = 0;           // where the next record goes
    std::uint64_t catch_up_at_ = 256 * 1024;  // past this end a commit waits a little for the writer
    std::uint64_t handoff_room_ = 0;          // the file's reserved size
    bool map_handoff_ = false;                // whether records may be copied into a mapping of it
    char* handoff_map_ = nullptr;             // the reserved space, mapped shared (or null)
    std::uint64_t handoff_mapped_ = 0;
    std::uint64_t handed_seq_ = 0;                                // the newest record handed on
    std::uint64_t applied_seq_ = 0;                               // the newest record in the store when it was opened
    std::uint64_t tag_ = 0;                                       // the store's tag, written at the start of its hand-off file
    std::vector<std::pair<std::string, std::string>> bad_cells_;  // key, why it cannot be read
    std::vector<std::string> notices_;                            // what the open has to say about a store it opened
    std::string record_;                                          // the frame's record, reused
    std::unique_ptr<Writer> writer_;

    Map entries_;
    std::vector<Map::iterator> dirty_;  // iterators stay valid: entries are erased only by commit
    bool clear_pending_ = false;        // delete_all() ran since the last commit
    std::string last_error_;
};

// The store the game uses by default: $XDG_DATA_HOME/kedai/prefs.db, else
// ~/.local/share/kedai/prefs.db; empty when neither variable is set.
std::string default_store_path();

}  // namespace kedai
