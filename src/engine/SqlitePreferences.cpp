#include "engine/SqlitePreferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kedai {

namespace {

// The store's one table; `kind` says which value column holds the value.
//   kind 0: int    in ival (INTEGER)
//   kind 1: float  in fval (a REAL: the float widened to double, exact both ways; NaN is
//                  stored by SQLite as NULL and read back as NaN). fval is declared without
//                  a type: a REAL column would store -0.0 as the integer 0 and lose its sign.
//   kind 2: string in sval (TEXT, may hold NUL bytes)
// The file carries application_id kStoreAppId and user_version kStoreVersion; a file with
// other values (or any other content) is not ours and gets moved aside, never rewritten.
constexpr const char* kSchema =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, "
    "ival INTEGER, "
    "fval, "
    "sval TEXT"
    ") WITHOUT ROWID";
constexpr int kStoreAppId = 0x4B444149;  // "KDAI"
constexpr int kStoreVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;
// The last hand-off record the store holds (one row, id 0). Added to stores of older builds
// when they are opened; those builds ignore it.
constexpr const char* kAppliedSchema = "CREATE TABLE IF NOT EXISTS handoff(id INTEGER PRIMARY KEY, seq INTEGER NOT NULL)";

// A hand-off record, in the machine's own byte order (the file never leaves the machine):
//   u32 magic "KDHO" | u32 payload bytes | u64 sequence | u32 CRC-32 of sequence and payload | u32 0
//   payload: u8 1 when delete_all() ran before the writes, else 0; then per key
//     u8 op | u32 key bytes | key | the value: op 1 int (i32), 2 float (its u32 bits),
//     3 string (u32 bytes, the bytes); op 0 deletes the key.
// Sequence numbers go up by one per commit and go on from the store's across runs, so the
// records to replay are the run right after the store's number.
constexpr std::uint32_t kRecordMagic = 0x4F48444B;
constexpr size_t kRecordHeader = 24;
enum : std::uint8_t { kOpDelete = 0, kOpInt = 1, kOpFloat = 2, kOpString = 3 };
// The writer thread's niceness (the frame thread keeps the process's own).
constexpr int kWriterNice = 10;
// How long the writer waits before it tries a failed batch again.
constexpr auto kRetryWait = std::chrono::milliseconds(250);
// The writer gathers the frames' records for this long (or this many) before it applies them,
// so a commit wakes no thread: only the first after a quiet spell does.
constexpr auto kBatchWait = std::chrono::milliseconds(50);
constexpr std::size_t kBatchRecords = 64;
constexpr const char* kHandoffSuffix = "-handoff";
// The hand-off file's first reserved size; it doubles when a slow writer leaves more behind.
constexpr std::uint64_t kHandoffRoom = 256 * 1024;

constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = make_crc_table();

// The CRC-32 of a record: its sequence number (bytes 8 to 15) and its payload (from byte 24).
std::uint32_t record_crc(std::string_view record) {
    std::uint32_t c = 0xFFFFFFFFu;
    auto feed = [&c](std::string_view bytes) {
        for (char ch : bytes) c = kCrcTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    };
    feed(record.substr(8, 8));
    feed(record.substr(kRecordHeader));
    return c ^ 0xFFFFFFFFu;
}

template <class T> void put(std::string& out, T v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
template <class T> void put_at(std::string& out, size_t at, T v) { std::memcpy(out.data() + at, &v, sizeof v); }

// Reads a record's fields in order; every read checks the bounds.
struct Cursor {
    std::string_view in;
    template <class T> bool get(T* v) {
        if (in.size() < sizeof(T)) return false;
        std::memcpy(v, in.data(), sizeof(T));
        in.remove_prefix(sizeof(T));
        return true;
    }
    bool get_bytes(std::string_view* v) {
        std::uint32_t n = 0;
        if (!get(&n) || in.size() < n) return false;
        *v = in.substr(0, n);
        in.remove_prefix(n);
        return true;
    }
};

// The record at the start of `in`, if one is whole and intact there.
struct RecordView {
    std::uint64_t seq = 0;
    std::string_view payload;
    size_t size = 0;  // header and payload
};
std::optional<RecordView> read_record(std::string_view in) {
    if (in.size() < kRecordHeader) return std::nullopt;
    std::uint32_t magic = 0, payload = 0, crc = 0;
    std::uint64_t seq = 0;
    std::memcpy(&magic, in.data(), 4);
    std::memcpy(&payload, in.data() + 4, 4);
    std::memcpy(&seq, in.data() + 8, 8);
    std::memcpy(&crc, in.data() + 16, 4);
    if (magic != kRecordMagic || payload > in.size() - kRecordHeader) return std::nullopt;
    if (record_crc(in.substr(0, kRecordHeader + payload)) != crc) return std::nullopt;
    return RecordView{seq, in.substr(kRecordHeader, payload), kRecordHeader + payload};
}

// The error line of a commit or flush whose writes are kept.
std::string kept_line(const char* what, const std::string& path, const std::string& error) {
    return std::string("preferences: ") + what + " to " + path + " failed (" + error + "); kept for the next commit";
}

bool write_all(int fd, const std::string& bytes, std::uint64_t at) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}


// Durability: WAL with synchronous=NORMAL, behind the hand-off file. A frame's commit is a
// pwrite of its record, so a process crash loses nothing committed; the writer thread's
// SQLite commits append to the WAL without an fsync, so a power loss can lose only the
// commits since the last sync, never corrupt the file (WAL frames and records are
// checksummed, and the WAL is synced before every checkpoint). SQLite's automatic checkpoint
// is replaced by the writer's own, after its commit; flush() empties the WAL (TRUNCATE) and
// primes it with one write.
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
constexpr const char* kSynchronous = "PRAGMA synchronous=NORMAL";
// How long opening waits for another process that holds the store.
constexpr int kOpenWaitMs = 1000;

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Errors that say the file's content is bad (as opposed to locks, permissions, I/O, memory).
bool is_content_error(int rc) {
    switch (rc & 0xff) {
    case SQLITE_ERROR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_SCHEMA:
    case SQLITE_TOOBIG:
        return true;
    default:
        return false;
    }
}

// Errors that say another process holds the file.
bool is_busy_error(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

std::string column_string(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

bool path_taken(const std::string& p) {
    std::error_code ec;
    auto st = std::filesystem::symlink_status(p, ec);
    return st.type() != std::filesystem::file_type::not_found;
}

// Renames `path` and its SQLite side files to the first free "<path>.corrupt-<n>".
// Only this process is expected to touch the store's folder while it does so.
bool move_aside(const std::string& path, std::string* moved_to, std::error_code& ec) {
    // The hand-off file goes too: its records belong to the unreadable store.
    static constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal", kHandoffSuffix};
    for (int n = 1;; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        bool taken = path_taken(target);
        for (const char* side : kSideFiles) taken = taken || path_taken(target + side);
        if (taken) continue;
        std::filesystem::rename(path, target, ec);
        if (ec) return false;
        // A leftover WAL or hot journal would be replayed into the fresh store.
        for (const char* side : kSideFiles) {
            if (!path_taken(path + side)) continue;
            std::filesystem::rename(path + side, target + side, ec);
            if (ec) return false;
        }
        *moved_to = target;
        return true;
    }
}

}  // namespace

struct SqlitePreferences::Record {
    std::uint64_t seq = 0;
    std::string bytes;  // header and payload, as in the hand-off file
};

// Owns the SQLite connection while it runs: applies the handed-on records in order, each
// batch in one transaction, checkpoints the log when it has grown, and answers flushes.
// Records are gathered for kBatchWait before a batch is applied. A batch that fails stays
// queued (and in the hand-off file) and is tried again after kRetryWait, or at once for a
// flush; stopping applies what is queued first.
class SqlitePreferences::Writer {
public:
    Writer(SqlitePreferences& store, std::uint64_t applied)
        : store_(store), applied_(applied), thread_([this] { run(); }) {}
    ~Writer() { stop(); }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    void push(Record record) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(record));
            wake = idle_ || queue_.size() >= kBatchRecords;
        }
        if (wake) wake_.notify_one();
    }
    // Waits until everything pushed is applied and the log is emptied; the error line or "".
    std::string flush() {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::uint64_t ticket = ++asked_;
        wake_.notify_one();
        done_.wait(lock, [&] { return answered_ >= ticket; });
        return answer_;
    }
    std::uint64_t applied() const { return applied_.load(std::memory_order_acquire); }
    // Why the last batch failed; empty once one succeeded.
    std::string failure() const {
        if (!failing_.load(std::memory_order_acquire)) return {};
        std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }

private:
    void run() {
        // Below the frame thread: where the two share a core, the frame goes first.
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWriterNice) != 0) {
            // not allowed here: the writer runs at the frame thread's priority
        }
        std::unique_lock<std::mutex> lock(mutex_);
        const auto due = [&] { return queue_.size() >= kBatchRecords || asked_ != answered_ || stopping_; };
        for (;;) {
            if (!due()) {
                wake_.wait_for(lock, kBatchWait, due);
                if (queue_.empty() && !due()) {  // a quiet spell: sleep until a record comes
                    idle_ = true;
                    wake_.wait(lock, [&] { return !queue_.empty() || due(); });
                    idle_ = false;
                    continue;
                }
            }
            if (!queue_.empty()) {
                std::vector<Record> batch;
                batch.swap(queue_);
                lock.unlock();
                std::string error;
                const bool ok = store_.apply(batch, &error);
                if (ok && store_.checkpoint_due_) {
                    store_.checkpoint_due_ = false;
                    sqlite3_wal_checkpoint_v2(store_.db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                }
                if (ok) {
                    const std::uint64_t last = batch.back().seq;
                    batch.clear();  // freed before the lock is taken again: frames wait for nothing
                    lock.lock();
                    applied_.store(last, std::memory_order_release);
                    failing_.store(false, std::memory_order_release);
                    failure_.clear();
                    continue;
                }
                lock.lock();
                queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()),
                              std::make_move_iterator(batch.end()));
                failure_ = error;
                failing_.store(true, std::memory_order_release);
                if (asked_ != answered_) {
                    answered_ = asked_;
                    answer_ = kept_line("flush", store_.path_, error);
                    done_.notify_all();
                }
                if (stopping_) return;  // the records stay in the hand-off file for the next open
                wake_.wait_for(lock, kRetryWait, [&] { return stopping_ || asked_ != answered_; });
                continue;
            }
            if (asked_ != answered_) {
                const std::uint64_t ticket = asked_;
                lock.unlock();
                std::string answer = store_.empty_log();
                lock.lock();
                answered_ = ticket;
                answer_ = std::move(answer);
                done_.notify_all();
                continue;
            }
            if (stopping_) return;
        }
    }

    SqlitePreferences& store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Record> queue_;
    std::atomic<std::uint64_t> applied_;
    std::atomic<bool> failing_{false};
    std::string failure_;
    std::uint64_t asked_ = 0;
    std::uint64_t answered_ = 0;
    std::string answer_;
    bool stopping_ = false;
    bool idle_ = false;  // waiting for a record with nothing queued: the next push wakes it
    std::thread thread_;  // last: starts once the rest exists
};

struct SqlitePreferences::OpenStep {
    enum Status { ok, unreadable, failed } status = ok;
    std::string message;

    static OpenStep from_error(int rc, sqlite3* db) {
        if (is_busy_error(rc)) return {failed, "in use by another process"};
        return {is_content_error(rc) ? unreadable : failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    }
};

SqlitePreferences::SqlitePreferences(std::string path) : path_(std::move(path)) {}

SqlitePreferences::~SqlitePreferences() {
    if (ready_) flush();
    bool all_applied = true;
    if (writer_) {
        writer_->stop();
        all_applied = writer_->applied() == handed_seq_;
        writer_.reset();
    }
    close_db();
    if (handoff_fd_ >= 0) {
        // Every record is in the store: the next open has nothing to replay.
        if (all_applied && ::ftruncate(handoff_fd_, 0) != 0) {
            // kept as it is: the next open skips the records the store already holds
        }
        ::close(handoff_fd_);
    }
    if (hold_fd_ >= 0) ::close(hold_fd_);  // after SQLite's own descriptors: closing drops a file's locks
}

// The store is one process's at a time, hand-off file included; an flock on the store file
// says so, taken before anything is read.
bool SqlitePreferences::hold_file() {
    hold_fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    return hold_fd_ >= 0 && ::flock(hold_fd_, LOCK_EX | LOCK_NB) == 0;
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::open(const std::string& path, std::string* error_line) {
    std::string ignored;
    std::string& line = error_line ? *error_line : ignored;
    line.clear();
    if (path.empty()) {  // SQLite would open a private temporary file: nothing would be saved
        line = "preferences: the store path is empty";
        return nullptr;
    }
    const bool memory = path == ":memory:";
    if (!memory) {
        std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::error_code ec;
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (ec) {
            line = "preferences: cannot create folder " + parent.string() + " for store " + path + " (" +
                   ec.message() + ")";
            return nullptr;
        }
    }

    std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(path));
    OpenStep step = prefs->open_db();
    if (step.status == OpenStep::ok) return prefs;
    prefs.reset();
    if (step.status == OpenStep::failed || memory) {
        line = "preferences: cannot open store " + path + " (" + step.message + ")";
        return nullptr;
    }

    std::string moved_to;
    std::error_code ec;
    if (!move_aside(path, &moved_to, ec)) {
        line = "preferences: store " + path + " is unreadable (" + step.message +
               ") and could not be moved aside (" + ec.message() + ")";
        return nullptr;
    }
    prefs.reset(new SqlitePreferences(path));
    OpenStep fresh = prefs->open_db();
    if (fresh.status != OpenStep::ok) {
        line = "preferences: store " + path + " is unreadable (" + step.message + "); moved aside to " +
               moved_to + ", but a fresh store could not be created (" + fresh.message + ")";
        return nullptr;
    }
    line = "preferences: store " + path + " is unreadable (" + step.message + "); moved aside to " +
           moved_to + ", starting from defaults";
    return prefs;
}

SqlitePreferences::OpenStep SqlitePreferences::open_db() {
    auto fail = [this](int rc) { return OpenStep::from_error(rc, db_); };
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return OpenStep{OpenStep::failed, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    sqlite3_busy_timeout(db_, kOpenWaitMs);
    // Until the file proves to be ours, closing must not merge a leftover WAL into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (path_ != ":memory:" && !hold_file()) return OpenStep{OpenStep::failed, "in use by another process"};

    // Everything up to the schema check only reads, so a foreign file is left untouched.
    auto int_query = [this](const char* sql, int* out) {
        sqlite3_stmt* raw = nullptr;
        int code = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
        Stmt stmt(raw);
        if (code != SQLITE_OK) return code;
        code = sqlite3_step(stmt.get());
        if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_ERROR : code;
        *out = sqlite3_column_int(stmt.get(), 0);
        return SQLITE_OK;
    };
    int app_id = 0, version = 0, objects = 0;
    if ((rc = int_query("PRAGMA application_id", &app_id)) != SQLITE_OK) return fail(rc);
    if ((rc = int_query("PRAGMA user_version", &version)) != SQLITE_OK) return fail(rc);
    if ((rc = int_query("SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) return fail(rc);

    if (app_id == 0 && objects == 0) {
        OpenStep step = init_schema();
        if (step.status != OpenStep::ok) return step;
    } else {
        if (app_id != kStoreAppId) return OpenStep{OpenStep::unreadable, "not a kedai preferences store"};
        if (version != kStoreVersion)
            return OpenStep{OpenStep::unreadable, "unknown store version " + std::to_string(version)};
        OpenStep step = load_rows();
        if (step.status != OpenStep::ok) return step;
        if (path_ != ":memory:") {
            if ((rc = sqlite3_exec(db_, kJournalMode, nullptr, nullptr, nullptr)) != SQLITE_OK)
                return fail(rc);
        }
        if ((rc = sqlite3_exec(db_, kAppliedSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    }
    if ((rc = sqlite3_exec(db_, kSynchronous, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT seq FROM handoff WHERE id = 0", -1, &raw, nullptr);
        Stmt seq(raw);
        if (rc != SQLITE_OK) return fail(rc);
        if ((rc = sqlite3_step(seq.get())) == SQLITE_ROW) {
            if (sqlite3_column_type(seq.get(), 0) != SQLITE_INTEGER || sqlite3_column_int64(seq.get(), 0) < 0)
                return OpenStep{OpenStep::unreadable, "a bad hand-off number"};
            applied_seq_ = static_cast<std::uint64_t>(sqlite3_column_int64(seq.get(), 0));
        } else if (rc != SQLITE_DONE) {
            return fail(rc);
        }
    }

    auto prepare = [this](const std::string& sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    };
    if ((rc = prepare("BEGIN IMMEDIATE", &begin_)) != SQLITE_OK ||
        (rc = prepare("COMMIT", &commit_)) != SQLITE_OK ||
        (rc = prepare("ROLLBACK", &rollback_)) != SQLITE_OK ||
        (rc = prepare("INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)",
                      &write_)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs WHERE key = ?1", &delete_)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs", &clear_)) != SQLITE_OK ||
        (rc = prepare("PRAGMA user_version = " + std::to_string(kStoreVersion), &prime_)) != SQLITE_OK ||
        (rc = prepare("INSERT OR REPLACE INTO handoff(id, seq) VALUES(0, ?1)", &applied_)) != SQLITE_OK)
        return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, 0);
    if (path_ != ":memory:") {
        OpenStep step = replay_handoff();
        if (step.status != OpenStep::ok) return step;
        // Replaces SQLite's automatic checkpoint; the writer checkpoints after its commit.
        sqlite3_wal_hook(
            db_,
            [](void* self, sqlite3*, const char*, int pages) {
                if (pages >= kCheckpointPages) static_cast<SqlitePreferences*>(self)->checkpoint_due_ = true;
                return SQLITE_OK;
            },
            this);
        reserve_handoff(0);
        writer_ = std::make_unique<Writer>(*this, applied_seq_);  // owns db_ from here on
    }
    handed_seq_ = applied_seq_;
    ready_ = true;
    return {};
}

// Applies the records a killed run handed on but its writer did not apply: the run of
// intact records that follows the store's own number. A torn or stale tail ends the run.
// Then the store is synced and the file emptied, so no record of this file can be taken
// for one of a later run.
SqlitePreferences::OpenStep SqlitePreferences::replay_handoff() {
    const std::string file = path_ + kHandoffSuffix;
    handoff_fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (handoff_fd_ < 0) return OpenStep{OpenStep::failed, "cannot open " + file + ": " + std::strerror(errno)};
    struct stat st {};
    if (::fstat(handoff_fd_, &st) != 0)
        return OpenStep{OpenStep::failed, "cannot read " + file + ": " + std::strerror(errno)};
    if (st.st_size == 0) return {};
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pread(handoff_fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return OpenStep{OpenStep::failed, "cannot read " + file + ": " + std::strerror(errno)};
        if (n == 0) {
            bytes.resize(done);
            break;
        }
        done += static_cast<size_t>(n);
    }

    std::vector<Record> batch;
    std::string_view rest = bytes;
    std::uint64_t expected = 0;
    while (std::optional<RecordView> record = read_record(rest)) {
        if (expected != 0 && record->seq != expected) break;
        expected = record->seq + 1;
        if (record->seq > applied_seq_) {
            if (batch.empty() && record->seq != applied_seq_ + 1) break;  // a gap: not this store's next
            batch.push_back(Record{record->seq, std::string(rest.substr(0, record->size))});
        }
        rest.remove_prefix(record->size);
    }
    if (!batch.empty()) {
        std::string error;
        if (!apply(batch, &error)) return OpenStep{OpenStep::failed, "cannot apply " + file + ": " + error};
        applied_seq_ = batch.back().seq;
        entries_.clear();
        OpenStep step = load_rows();
        if (step.status != OpenStep::ok) return step;
        std::string sync = empty_log();
        if (!sync.empty()) return OpenStep{OpenStep::failed, sync};
    }
    if (::ftruncate(handoff_fd_, 0) != 0 || ::fsync(handoff_fd_) != 0)
        return OpenStep{OpenStep::failed, "cannot empty " + file + ": " + std::strerror(errno)};
    return {};
}

// Frames write inside space the file already has: a write that grows a file updates its
// size in the file system's journal, and waits there while the writer's fsync runs. The
// zeros past the last record end any replay.
void SqlitePreferences::reserve_handoff(std::uint64_t needed) {
    std::uint64_t room = std::max<std::uint64_t>(handoff_room_ * 2, kHandoffRoom);
    while (room < needed) room *= 2;
    if (::fallocate(handoff_fd_, 0, 0, static_cast<off_t>(room)) == 0) handoff_room_ = room;
    else handoff_room_ = std::numeric_limits<std::uint64_t>::max();  // not supported here: writes grow the file
}

SqlitePreferences::OpenStep SqlitePreferences::init_schema() {
    auto fail = [this] {
        OpenStep step = OpenStep::from_error(sqlite3_errcode(db_), db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return step;
    };
    // The journal mode must be set outside the transaction; it is kept in the file.
    if (path_ != ":memory:" && sqlite3_exec(db_, kJournalMode, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kSchema + "; " + kAppliedSchema +
                            "; PRAGMA application_id = " + std::to_string(kStoreAppId) +
                            "; PRAGMA user_version = " + std::to_string(kStoreVersion) + "; COMMIT";
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return {};
}

SqlitePreferences::OpenStep SqlitePreferences::load_rows() {
    auto fail = [this](int rc) { return OpenStep::from_error(rc, db_); };
    auto bad = [](std::string message) { return OpenStep{OpenStep::unreadable, std::move(message)}; };
    sqlite3_stmt* raw = nullptr;

    // Pages the rows below do not reach can be damaged too.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
    Stmt check(raw);
    if (rc != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_step(check.get())) != SQLITE_ROW)
        return rc == SQLITE_DONE ? bad("integrity check gave no answer") : fail(rc);
    std::string verdict = column_string(check.get(), 0);
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // the error is one line
        if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
        return bad("integrity check failed: " + verdict);
    }
    check.reset();

    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &raw, nullptr);
    Stmt select(raw);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_stmt* s = select.get();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return bad("a key that is not text");
        std::string key = column_string(s, 0);
        Entry entry;
        entry.live = true;
        const int kind = sqlite3_column_int(s, 1);
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return bad("key " + key + " has no kind");
        if (kind == kKindInt) {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (sqlite3_column_type(s, 2) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
                v > std::numeric_limits<int>::max())
                return bad("key " + key + " has a bad int value");
            entry.value = static_cast<int>(v);
        } else if (kind == kKindFloat) {
            const int type = sqlite3_column_type(s, 3);
            if (type == SQLITE_NULL) {
                entry.value = std::numeric_limits<float>::quiet_NaN();
            } else {
                double v = sqlite3_column_double(s, 3);
                if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) ||
                    (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()))
                    return bad("key " + key + " has a bad float value");
                entry.value = static_cast<float>(v);
            }
        } else if (kind == kKindString) {
            if (sqlite3_column_type(s, 4) != SQLITE_TEXT)
                return bad("key " + key + " has a bad string value");
            entry.value = column_string(s, 4);
        } else {
            return bad("key " + key + " has unknown kind " + std::to_string(kind));
        }
        entries_.emplace(std::move(key), std::move(entry));
    }
    if (rc != SQLITE_DONE) return fail(rc);
    return {};
}

void SqlitePreferences::close_db() {
    ready_ = false;
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &write_, &delete_, &clear_, &prime_, &applied_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqlitePreferences::get_int(std::string_view key, int def) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.live) return def;
    const int* v = std::get_if<int>(&it->second.value);
    return v ? *v : def;
}

float SqlitePreferences::get_float(std::string_view key, float def) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.live) return def;
    const float* v = std::get_if<float>(&it->second.value);
    return v ? *v : def;
}

std::string SqlitePreferences::get_string(std::string_view key, std::string_view def) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.live) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second.value);
    return v ? *v : std::string(def);
}

bool SqlitePreferences::has_key(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.live;
}

SqlitePreferences::Map::iterator SqlitePreferences::slot(std::string_view key) {
    auto it = entries_.lower_bound(key);
    if (it == entries_.end() || it->first != key) it = entries_.emplace_hint(it, std::string(key), Entry{});
    return it;
}

void SqlitePreferences::mark_dirty(Map::iterator it) {
    it->second.live = true;
    if (it->second.dirty) return;
    it->second.dirty = true;
    dirty_.push_back(it);
}

void SqlitePreferences::set_int(std::string_view key, int value) {
    auto it = slot(key);
    Entry& e = it->second;
    if (const int* old = std::get_if<int>(&e.value); e.live && old && *old == value) return;
    e.value.emplace<int>(value);
    mark_dirty(it);
}

void SqlitePreferences::set_float(std::string_view key, float value) {
    auto it = slot(key);
    Entry& e = it->second;
    // Compared by bits: -0 differs from 0, and a NaN equals the same NaN.
    if (const float* old = std::get_if<float>(&e.value);
        e.live && old && std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value))
        return;
    e.value.emplace<float>(value);
    mark_dirty(it);
}

void SqlitePreferences::set_string(std::string_view key, std::string_view value) {
    auto it = slot(key);
    Entry& e = it->second;
    if (std::string* old = std::get_if<std::string>(&e.value)) {
        if (e.live && *old == value) return;
        old->assign(value);
    } else {
        e.value.emplace<std::string>(value);
    }
    mark_dirty(it);
}

void SqlitePreferences::delete_key(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.live) return;
    mark_dirty(it);
    it->second.live = false;
}

void SqlitePreferences::delete_all() {
    entries_.clear();
    dirty_.clear();
    clear_pending_ = true;
}

void SqlitePreferences::encode_pending() {
    record_.assign(kRecordHeader, '\0');
    put<std::uint8_t>(record_, clear_pending_ ? 1 : 0);
    for (Map::iterator it : dirty_) {
        const std::string& key = it->first;
        const Entry& e = it->second;
        std::uint8_t op = kOpDelete;
        if (e.live) op = std::holds_alternative<int>(e.value) ? kOpInt : std::holds_alternative<float>(e.value) ? kOpFloat : kOpString;
        put(record_, op);
        put(record_, static_cast<std::uint32_t>(key.size()));
        record_ += key;
        if (op == kOpInt) {
            put(record_, std::get<int>(e.value));
        } else if (op == kOpFloat) {
            put(record_, std::bit_cast<std::uint32_t>(std::get<float>(e.value)));
        } else if (op == kOpString) {
            const std::string& text = std::get<std::string>(e.value);
            put(record_, static_cast<std::uint32_t>(text.size()));
            record_ += text;
        }
    }
    const std::uint64_t seq = handed_seq_ + 1;
    put_at(record_, 0, kRecordMagic);
    put_at(record_, 4, static_cast<std::uint32_t>(record_.size() - kRecordHeader));
    put_at(record_, 8, seq);
    put_at(record_, 16, record_crc(record_));
}

// The writes are safe: forget that they were pending.
void SqlitePreferences::settle_pending() {
    clear_pending_ = false;
    for (Map::iterator it : dirty_) {
        if (it->second.live) {
            it->second.dirty = false;
        } else {
            entries_.erase(it);
        }
    }
    dirty_.clear();
}

bool SqlitePreferences::hand_off(std::string* error) {
    if (path_ == ":memory:") {  // the map is the whole store and nothing outlives the run
        ++handed_seq_;
        settle_pending();
        return true;
    }
    encode_pending();
    const std::uint64_t seq = handed_seq_ + 1;
    if (!writer_) {  // in memory: straight into the store
        std::vector<Record> one{Record{seq, record_}};
        if (!apply(one, error)) return false;
    } else {
        // Once the writer has applied every record in the file, it starts over at its beginning.
        if (writer_->applied() == handed_seq_) handoff_end_ = 0;
        if (handoff_end_ + record_.size() > handoff_room_) reserve_handoff(handoff_end_ + record_.size());
        if (!write_all(handoff_fd_, record_, handoff_end_)) {
            *error = std::strerror(errno);
            return false;
        }
        handoff_end_ += record_.size();
        writer_->push(Record{seq, record_});
    }
    handed_seq_ = seq;
    settle_pending();
    return true;
}

bool SqlitePreferences::apply(const std::vector<Record>& batch, std::string* error) {
    auto run = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    auto abandon = [&](const char* why = nullptr) {
        *error = why ? why : sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) run(rollback_);
        return false;
    };
    if (!run(begin_)) return abandon();
    for (const Record& record : batch) {
        Cursor in{std::string_view(record.bytes).substr(kRecordHeader)};
        std::uint8_t clear = 0;
        if (!in.get(&clear)) return abandon("a malformed hand-off record");
        if (clear && !run(clear_)) return abandon();
        while (!in.in.empty()) {
            std::uint8_t op = 0;
            std::string_view key;
            if (!in.get(&op) || !in.get_bytes(&key) || op > kOpString) return abandon("a malformed hand-off record");
            sqlite3_stmt* s = op == kOpDelete ? delete_ : write_;
            int bound = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (op != kOpDelete)
                bound |= sqlite3_bind_null(s, 3) | sqlite3_bind_null(s, 4) | sqlite3_bind_null(s, 5);
            if (op == kOpInt) {
                int v = 0;
                if (!in.get(&v)) return abandon("a malformed hand-off record");
                bound |= sqlite3_bind_int(s, 2, kKindInt) | sqlite3_bind_int(s, 3, v);
            } else if (op == kOpFloat) {
                std::uint32_t bits = 0;
                if (!in.get(&bits)) return abandon("a malformed hand-off record");
                bound |= sqlite3_bind_int(s, 2, kKindFloat) |
                         sqlite3_bind_double(s, 4, static_cast<double>(std::bit_cast<float>(bits)));
            } else if (op == kOpString) {
                std::string_view text;
                if (!in.get_bytes(&text)) return abandon("a malformed hand-off record");
                bound |= sqlite3_bind_int(s, 2, kKindString) |
                         sqlite3_bind_text(s, 5, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
            if (bound != SQLITE_OK) return abandon();
            if (!run(s)) return abandon();
        }
    }
    if (sqlite3_bind_int64(applied_, 1, static_cast<sqlite3_int64>(batch.back().seq)) != SQLITE_OK || !run(applied_))
        return abandon();
    if (!run(commit_)) return abandon();
    return true;
}

// Copies the whole log into the file and syncs it, then writes the fresh log's header (the
// one synced write a log start needs) with one small write.
std::string SqlitePreferences::empty_log() {
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        return "preferences: sync of " + path_ + " failed (" + sqlite3_errmsg(db_) + ")";
    const int rc = sqlite3_step(prime_);
    sqlite3_reset(prime_);
    if (rc != SQLITE_DONE) return "preferences: sync of " + path_ + " failed (" + sqlite3_errmsg(db_) + ")";
    return {};
}

// Hands on what is pending; when that fails, false, with last_error_ saying so for `what`.
bool SqlitePreferences::hand_off_pending(const char* what) {
    if (dirty_.empty() && !clear_pending_) return true;
    std::string error;
    if (hand_off(&error)) return true;
    last_error_ = kept_line(what, path_, error);
    return false;
}

void SqlitePreferences::commit() {
    if (!ready_ || !hand_off_pending("commit")) return;
    const std::string failure = writer_ ? writer_->failure() : std::string();
    last_error_ = failure.empty() ? std::string() : kept_line("commit", path_, failure);
}

void SqlitePreferences::flush() {
    if (!ready_ || !hand_off_pending("flush")) return;
    last_error_ = writer_ ? writer_->flush() : std::string();
}

void SqlitePreferences::for_each(const std::function<void(const std::string&, const PrefValue&)>& fn) const {
    for (const auto& [key, entry] : entries_) {
        if (entry.live) fn(key, entry.value);
    }
}

std::string default_store_path() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;  // a relative XDG_DATA_HOME is invalid and ignored
    } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {};
    }
    return (base / "kedai" / "prefs.db").string();
}

}  // namespace kedai
