#include "engine/SqlitePreferences.h"

#include <sqlite3.h>

#include <algorithm>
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

// Durability: WAL with synchronous=NORMAL. A frame's commit appends to the WAL without an
// fsync, so a process crash loses nothing committed and a power loss can lose only the
// commits since the last sync, never corrupt the file (WAL frames are checksummed and the
// WAL is synced before every checkpoint). SQLite's automatic checkpoint (inside a commit,
// two fsyncs) is replaced: the Checkpointer below runs passive checkpoints on its own
// connection, which never block the frame's writer, and flush() empties the WAL (TRUNCATE)
// and primes it with one write, so the synced WAL header costs the flush, not a frame.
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
    static constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};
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

// Copies the WAL into the store file on its own thread and connection when asked; a
// passive checkpoint never holds the writer lock, so frames keep committing meanwhile.
// SQLite restarts the log from its start only at a commit that finds all of it copied, so
// the log stays bounded when the writes leave a pass (two fsyncs) a gap to finish in; a
// writer that never pauses grows it until the next flush().
class SqlitePreferences::Checkpointer {
public:
    explicit Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(wake_mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (db_) sqlite3_close_v2(db_);
    }
    void request() {
        {
            std::lock_guard<std::mutex> lock(wake_mutex_);
            if (asked_) return;
            asked_ = true;
        }
        wake_.notify_one();
    }
    // Held by whoever checkpoints: the frame thread's flush waits for a running one to end.
    std::mutex& busy() { return busy_; }
    int checkpoints() const { return done_.load(); }

private:
    void run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(wake_mutex_);
                wake_.wait(lock, [this] { return asked_ || stopping_; });
                if (stopping_) return;
                asked_ = false;
            }
            std::lock_guard<std::mutex> hold(busy_);
            if (!db_ && sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                            SQLITE_OK) {
                sqlite3_close_v2(db_);
                db_ = nullptr;
                continue;  // asked again at the next threshold; flush() still bounds the log
            }
            // Its own connection must never checkpoint on close: the frame thread's owns the file.
            // It learns that the file is in WAL mode only by reading it once.
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) continue;
            if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
                ++done_;
        }
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex wake_mutex_;
    std::condition_variable wake_;
    bool asked_ = false;
    bool stopping_ = false;
    std::mutex busy_;
    std::atomic<int> done_{0};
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
    checkpointer_.reset();  // its connection closes before the owning one
    close_db();
    if (hold_fd_ >= 0) ::close(hold_fd_);  // after SQLite's own descriptors: closing drops a file's locks
}

// The store is one process's at a time; SQLite's own locks no longer say so, since the
// checkpointer's connection shares the file.
bool SqlitePreferences::hold_file() {
    hold_fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    return hold_fd_ >= 0 && ::flock(hold_fd_, LOCK_EX | LOCK_NB) == 0;
}

void SqlitePreferences::start_checkpointer() {
    checkpointer_ = std::make_unique<Checkpointer>(path_);
    // Replaces SQLite's automatic checkpoint, which would run inside a commit.
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            if (pages >= kCheckpointPages) static_cast<SqlitePreferences*>(self)->checkpointer_->request();
            return SQLITE_OK;
        },
        this);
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
    }
    if ((rc = sqlite3_exec(db_, kSynchronous, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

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
        (rc = prepare("PRAGMA user_version = " + std::to_string(kStoreVersion), &prime_)) != SQLITE_OK)
        return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, 0);
    if (path_ != ":memory:") start_checkpointer();
    ready_ = true;
    return {};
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
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kSchema +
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
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &write_, &delete_, &clear_, &prime_}) {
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

bool SqlitePreferences::write_pending(std::string* error) {
    if (dirty_.empty() && !clear_pending_) return true;
    auto run = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    auto abandon = [&] {
        *error = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) run(rollback_);
        return false;
    };
    if (!run(begin_)) return abandon();
    if (clear_pending_ && !run(clear_)) return abandon();
    for (Map::iterator it : dirty_) {
        const std::string& key = it->first;
        const Entry& e = it->second;
        sqlite3_stmt* s = e.live ? write_ : delete_;
        int bound = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (e.live) {
            bound |= sqlite3_bind_null(s, 3) | sqlite3_bind_null(s, 4) | sqlite3_bind_null(s, 5);
            if (const int* i = std::get_if<int>(&e.value)) {
                bound |= sqlite3_bind_int(s, 2, kKindInt) | sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&e.value)) {
                bound |=
                    sqlite3_bind_int(s, 2, kKindFloat) | sqlite3_bind_double(s, 4, static_cast<double>(*f));
            } else {
                const std::string& text = std::get<std::string>(e.value);
                bound |= sqlite3_bind_int(s, 2, kKindString) |
                         sqlite3_bind_text(s, 5, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if (bound != SQLITE_OK) return abandon();
        if (!run(s)) return abandon();
    }
    if (!run(commit_)) return abandon();

    clear_pending_ = false;
    for (Map::iterator it : dirty_) {
        if (it->second.live) {
            it->second.dirty = false;
        } else {
            entries_.erase(it);
        }
    }
    dirty_.clear();
    return true;
}

void SqlitePreferences::commit() {
    if (!ready_ || (dirty_.empty() && !clear_pending_)) return;
    std::string error;
    if (write_pending(&error)) {
        last_error_.clear();
    } else {
        last_error_ = "preferences: commit to " + path_ + " failed (" + error + "); kept for the next commit";
    }
}

void SqlitePreferences::flush() {
    if (!ready_) return;
    std::string error;
    if (!write_pending(&error)) {
        last_error_ = "preferences: flush to " + path_ + " failed (" + error + "); kept for the next commit";
        return;
    }
    if (path_ != ":memory:") {
        std::unique_lock<std::mutex> hold;
        if (checkpointer_) hold = std::unique_lock<std::mutex>(checkpointer_->busy());
        if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK) {
            last_error_ = "preferences: sync of " + path_ + " failed (" + sqlite3_errmsg(db_) + ")";
            return;
        }
        // The first write into an empty log syncs its header: done here, not in a frame.
        const int rc = sqlite3_step(prime_);
        sqlite3_reset(prime_);
        if (rc != SQLITE_DONE) {
            last_error_ = "preferences: sync of " + path_ + " failed (" + sqlite3_errmsg(db_) + ")";
            return;
        }
    }
    last_error_.clear();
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
