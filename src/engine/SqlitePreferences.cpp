#include "engine/SqlitePreferences.h"

#include <sqlite3.h>

#include "core/Utf8.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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
// The hand-off table: row 0 holds the last hand-off record the store holds, row 1 the
// store's tag (a random number drawn when the store was made, or first opened by a build
// that ties hand-off files to their store). Added to stores of older builds when they are
// opened; those builds read only row 0.
constexpr const char* kAppliedSchema = "CREATE TABLE IF NOT EXISTS handoff(id INTEGER PRIMARY KEY, seq INTEGER NOT NULL)";

// The hand-off file, in the machine's own byte order (the file never leaves the machine):
//   header: u32 magic "KDHF" | u32 format 1 | u64 the store's tag | u32 CRC-32 of the first 16 bytes | u32 0
//   then records:
//   u32 magic "KDHO" | u32 payload bytes | u64 sequence | u32 CRC-32 of sequence and payload | u32 0
//   payload: u8 1 when delete_all() ran before the writes, else 0; then per key
//     u8 op | u32 key bytes | key | the value: op 1 int (i32), 2 float (its u32 bits),
//     3 string (u32 bytes, the bytes); op 0 deletes the key.
// Sequence numbers go up by one per commit and go on from the store's across runs, so the
// records to replay are the run right after the store's number. A file of older builds has
// no header (its first record starts at 0); it is read as this store's, as those builds did.
constexpr std::uint32_t kFileMagic = 0x4648444B;
constexpr std::uint32_t kFileFormat = 1;
constexpr size_t kFileHeader = 24;
constexpr std::uint32_t kRecordMagic = 0x4F48444B;
constexpr size_t kRecordHeader = 24;
enum : std::uint8_t { kOpDelete = 0, kOpInt = 1, kOpFloat = 2, kOpString = 3 };
// The writer thread's niceness (the frame thread keeps the process's own).
constexpr int kWriterNice = 10;
// How long the writer waits before it tries a failed batch again.
constexpr auto kRetryWait = std::chrono::milliseconds(250);
// The writer gathers the frames' records for this long (or this many, or this many bytes)
// before it applies them, so a commit wakes no thread: only the first after a quiet spell
// does. A batch is applied as one change (each key's last write), so a longer batch costs
// the store no more than a short one.
constexpr auto kBatchWait = std::chrono::milliseconds(50);
constexpr std::size_t kBatchRecords = 1024;
constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr const char* kHandoffSuffix = "-handoff";
// The hand-off file's first reserved size; it doubles when a slow writer leaves more behind.
constexpr std::uint64_t kHandoffRoom = 256 * 1024;
// Past this many bytes of records, a commit waits a little for the writer to take them all,
// so the file can start over (see hand_off()).
constexpr std::uint64_t kHandoffCatchUp = kHandoffRoom;
// How long such a commit waits at most (a writer busy with a sync can take far longer).
constexpr auto kCatchUpWait = std::chrono::microseconds(500);
// No run lets the file grow past this: a commit that would is kept for the next one. A
// larger file was not written by a run of ours and is not read.
constexpr std::uint64_t kMaxHandoff = 256ull * 1024 * 1024;
// Replay applies the records it reads in transactions of about this many bytes.
constexpr size_t kReplayBatch = 4 * 1024 * 1024;

// CRC-32 as zlib computes it (reflected 0xEDB88320), eight bytes a step: a frame's record
// is a few dozen bytes, where zlib's crc32() costs more in setting up than in summing.
struct CrcTables {
    std::uint32_t t[8][256];
    constexpr CrcTables() : t{} {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (std::uint32_t n = 0; n < 256; ++n)
            for (int k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xff];
    }
};
constexpr CrcTables kCrc;

// Goes on from `crc`, the CRC-32 of the bytes before (0 for none).
std::uint32_t crc32_of(std::uint32_t crc, const char* data, size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::uint32_t c = ~crc;
    if constexpr (std::endian::native == std::endian::little) {
        for (; n >= 8; n -= 8, p += 8) {
            std::uint32_t lo = 0, hi = 0;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + 4, 4);
            lo ^= c;
            c = kCrc.t[7][lo & 0xff] ^ kCrc.t[6][(lo >> 8) & 0xff] ^ kCrc.t[5][(lo >> 16) & 0xff] ^ kCrc.t[4][lo >> 24] ^
                kCrc.t[3][hi & 0xff] ^ kCrc.t[2][(hi >> 8) & 0xff] ^ kCrc.t[1][(hi >> 16) & 0xff] ^ kCrc.t[0][hi >> 24];
        }
    }
    for (; n > 0; --n, ++p) c = kCrc.t[0][(c ^ *p) & 0xff] ^ (c >> 8);
    return ~c;
}

// The CRC-32 of a record: its sequence number (bytes 8 to 15) and its payload (from byte 24).
std::uint32_t record_crc(std::string_view record) {
    const std::uint32_t c = crc32_of(0, record.data() + 8, 8);
    return crc32_of(c, record.data() + kRecordHeader, record.size() - kRecordHeader);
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

// One write of a record's payload.
struct Op {
    std::uint8_t op = kOpDelete;
    std::string_view key;
    int int_value = 0;
    std::uint32_t float_bits = 0;
    std::string_view text;
};

// Calls fn(op) for each write of a payload after *clear (its delete_all flag) is set; false
// when the payload is malformed (then fn may have seen some of its writes).
template <class Fn> bool for_each_op(std::string_view payload, bool* clear, Fn&& fn) {
    Cursor in{payload};
    std::uint8_t flag = 0;
    if (!in.get(&flag) || flag > 1) return false;
    *clear = flag == 1;
    while (!in.in.empty()) {
        Op op;
        if (!in.get(&op.op) || !in.get_bytes(&op.key) || op.op > kOpString) return false;
        if (op.op == kOpInt && !in.get(&op.int_value)) return false;
        if (op.op == kOpFloat && !in.get(&op.float_bits)) return false;
        if (op.op == kOpString && !in.get_bytes(&op.text)) return false;
        if (!fn(op)) return false;
    }
    return true;
}

bool well_formed(std::string_view payload) {
    bool clear = false;
    return for_each_op(payload, &clear, [](const Op&) { return true; });
}

std::string file_header(std::uint64_t tag) {
    std::string h;
    put(h, kFileMagic);
    put(h, kFileFormat);
    put(h, tag);
    put(h, crc32_of(0, h.data(), 16));
    put(h, std::uint32_t{0});
    return h;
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

// File systems that write an overwrite of reserved (fallocated) blocks in place, so a store
// into the mapping needs no new block even when the disk is full. Copy-on-write ones
// (btrfs, f2fs, ZFS ...) may not, and a failed store into a mapping is a SIGBUS, not an
// error: their records go by pwrite.
bool keeps_reserved_blocks(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    constexpr long kExt = 0xEF53, kXfs = 0x58465342, kTmpfs = 0x01021994;
    return fs.f_type == kExt || fs.f_type == kXfs || fs.f_type == kTmpfs;
}

// Durability: WAL with synchronous=NORMAL, behind the hand-off file. A frame's commit copies
// its record into the hand-off file's shared mapping (or pwrites it), so a process crash
// loses nothing committed, while a power loss may lose the records since the kernel last
// wrote the file back (as the WAL may lose its unsynced commits); the writer thread's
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
        case SQLITE_TOOBIG: return true;
        default: return false;
    }
}

// Errors that say the disk (or the user's quota) has no room left.
bool is_full_error(int rc, sqlite3* db) {
    if ((rc & 0xff) == SQLITE_FULL) return true;
    const int sys = db && (rc & 0xff) == SQLITE_IOERR ? sqlite3_system_errno(db) : 0;
    return sys == ENOSPC || sys == EDQUOT;
}

// Text from a file, made fit for a one-line message: control bytes shown as '?', cut at `max`.
std::string shown(std::string text, size_t max) {
    if (text.size() > max) text = std::string(utf8_prefix(text, max)) + "...";
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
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

// Records back to back, each header and payload as in the hand-off file. Its buffer is
// kept when it is emptied, so a frame's hand-on allocates nothing once it has grown.
struct SqlitePreferences::Batch {
    std::string bytes;
    std::size_t records = 0;
    std::uint64_t last_seq = 0;

    bool empty() const { return records == 0; }
    void add(std::string_view record, std::uint64_t seq) {
        bytes.append(record);
        ++records;
        last_seq = seq;
    }
    void clear() {
        bytes.clear();
        records = 0;
    }
    // Calls fn(payload) for each record, in order.
    template <class Fn> void for_each_payload(Fn&& fn) const {
        std::string_view rest(bytes);
        while (rest.size() >= kRecordHeader) {
            std::uint32_t payload = 0;
            std::memcpy(&payload, rest.data() + 4, 4);
            if (payload > rest.size() - kRecordHeader) return;  // never: only whole records are added
            fn(rest.substr(kRecordHeader, payload));
            rest.remove_prefix(kRecordHeader + payload);
        }
    }
};

// Owns the SQLite connection while it runs: applies the handed-on records in order, each
// batch in one transaction, checkpoints the log when it has grown, and answers flushes.
// Records are gathered for kBatchWait before a batch is applied. A batch that fails stays
// queued (and in the hand-off file) and is tried again after kRetryWait, or at once for a
// flush; stopping applies what is queued first.
class SqlitePreferences::Writer {
public:
    Writer(SqlitePreferences& store, std::uint64_t applied) : store_(store), applied_(applied), thread_([this] { run(); }) {}
    ~Writer() { stop(); }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    void push(std::string_view record, std::uint64_t seq) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.add(record, seq);
            wake = idle_ || queue_.records >= kBatchRecords || queue_.bytes.size() >= kBatchBytes;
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
    // Waits until record `seq` is applied, or a batch has failed (or `most` has passed).
    void wait_applied(std::uint64_t seq, std::chrono::microseconds most = std::chrono::microseconds::max()) {
        std::unique_lock<std::mutex> lock(mutex_);
        hurry_ = true;  // no gathering while someone waits
        wake_.notify_one();
        const auto done = [&] {
            return applied_.load(std::memory_order_acquire) >= seq || failing_.load(std::memory_order_acquire);
        };
        if (most == std::chrono::microseconds::max()) done_.wait(lock, done);
        else done_.wait_for(lock, most, done);
    }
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
        const auto due = [&] {
            return queue_.records >= kBatchRecords || queue_.bytes.size() >= kBatchBytes || (hurry_ && !queue_.empty()) ||
                   asked_ != answered_ || stopping_;
        };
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
                Batch& batch = applying_;  // empty here, with the buffer of an earlier batch
                std::swap(batch, queue_);
                hurry_ = false;
                lock.unlock();
                std::string error;
                const bool ok = store_.apply(batch, &error);
                if (ok) {
                    const std::uint64_t last = batch.last_seq;
                    batch.clear();
                    lock.lock();
                    applied_.store(last, std::memory_order_release);
                    failing_.store(false, std::memory_order_release);
                    failure_.clear();
                    done_.notify_all();
                    if (store_.checkpoint_due_) {  // after the answer: nobody waits for a checkpoint
                        store_.checkpoint_due_ = false;
                        lock.unlock();
                        sqlite3_wal_checkpoint_v2(store_.db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                        lock.lock();
                    }
                    continue;
                }
                lock.lock();
                if (!queue_.empty()) {  // what came meanwhile goes after the failed batch
                    batch.bytes.append(queue_.bytes);
                    batch.records += queue_.records;
                    batch.last_seq = queue_.last_seq;
                }
                std::swap(batch, queue_);
                batch.clear();
                failure_ = error;
                failing_.store(true, std::memory_order_release);
                done_.notify_all();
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
    Batch queue_;
    Batch applying_;  // the writer's own: the batch it applies, then the buffer queue_ gets next
    std::atomic<std::uint64_t> applied_;
    std::atomic<bool> failing_{false};
    std::string failure_;
    std::uint64_t asked_ = 0;
    std::uint64_t answered_ = 0;
    std::string answer_;
    bool stopping_ = false;
    bool idle_ = false;   // waiting for a record with nothing queued: the next push wakes it
    bool hurry_ = false;  // a caller waits for the queued records: apply them without gathering
    std::thread thread_;  // last: starts once the rest exists
};

struct SqlitePreferences::OpenStep {
    enum Status { ok, unreadable, failed } status = ok;
    std::string message;

    static OpenStep from_error(int rc, sqlite3* db) {
        if (is_busy_error(rc)) return {failed, "in use by another process"};
        if (is_full_error(rc, db)) return {failed, "the disk is full"};
        return {is_content_error(rc) ? unreadable : failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    }
    static OpenStep from_errno(const std::string& what) {
        return {failed, what + ": " + (errno == ENOSPC || errno == EDQUOT ? "the disk is full" : std::strerror(errno))};
    }
};

// Reads a file through one buffer, so a replay holds a bounded part of it at a time.
class SqlitePreferences::FileReader {
public:
    FileReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    // The n bytes at `at`; nullopt at a read error (errno says why). Bytes past the end are
    // never asked for.
    std::optional<std::string_view> view(std::uint64_t at, size_t n) {
        if (at < at_ || at + n > at_ + buf_.size()) {
            const size_t want = static_cast<size_t>(std::min<std::uint64_t>(std::max<size_t>(n, kChunk), size_ - at));
            buf_.resize(want);
            at_ = at;
            for (size_t done = 0; done < want;) {
                const ssize_t got = ::pread(fd_, buf_.data() + done, want - done, static_cast<off_t>(at + done));
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) return std::nullopt;
                if (got == 0) {  // shrank under us: what is missing reads as zeros, which ends a replay
                    std::fill(buf_.begin() + static_cast<std::ptrdiff_t>(done), buf_.end(), '\0');
                    break;
                }
                done += static_cast<size_t>(got);
            }
        }
        return std::string_view(buf_).substr(static_cast<size_t>(at - at_), n);
    }

private:
    static constexpr size_t kChunk = 1024 * 1024;
    int fd_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
    std::string buf_;
};

SqlitePreferences::SqlitePreferences(std::string path, bool read_only) : path_(std::move(path)), read_only_(read_only) {}

SqlitePreferences::~SqlitePreferences() {
    if (ready_) flush();
    bool all_applied = false;  // a store whose open failed applied nothing: its records stay
    if (writer_) {
        writer_->stop();
        all_applied = writer_->applied() == handed_seq_;
        writer_.reset();
    }
    close_db();
    unmap_handoff();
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
// says so, taken before anything is read. Readers share it with each other.
bool SqlitePreferences::hold_file() {
    hold_fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    return hold_fd_ >= 0 && ::flock(hold_fd_, (read_only_ ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::open(const std::string& path, std::string* error_line) {
    std::string ignored;
    std::string& line = error_line ? *error_line : ignored;
    line.clear();
    if (path.empty()) {  // SQLite would open a private temporary file: nothing would be saved
        line = "preferences: the store path is empty";
        return nullptr;
    }
    if (path == ":memory:") {  // the map is all of it: no SQLite connection, which nothing would use
        std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(path, false));
        prefs->ready_ = true;
        return prefs;
    }
    if (const std::filesystem::path parent = std::filesystem::path(path).parent_path(); !parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            line = "preferences: cannot create folder " + parent.string() + " for store " + path + " (" + ec.message() + ")";
            return nullptr;
        }
    }

    std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(path, false));
    OpenStep step = prefs->open_db();
    if (step.status == OpenStep::ok) {
        line = prefs->notices();
        return prefs;
    }
    prefs.reset();
    if (step.status == OpenStep::failed) {
        line = "preferences: cannot open store " + path + " (" + step.message + ")";
        return nullptr;
    }

    std::string moved_to;
    std::error_code ec;
    if (!move_aside(path, &moved_to, ec)) {
        line = "preferences: store " + path + " is unreadable (" + step.message + ") and could not be moved aside (" +
               ec.message() + ")";
        return nullptr;
    }
    prefs.reset(new SqlitePreferences(path, false));
    OpenStep fresh = prefs->open_db();
    if (fresh.status != OpenStep::ok) {
        line = "preferences: store " + path + " is unreadable (" + step.message + "); moved aside to " + moved_to +
               ", but a fresh store could not be created (" + fresh.message + ")";
        return nullptr;
    }
    line = "preferences: store " + path + " is unreadable (" + step.message + "); moved aside to " + moved_to +
           ", starting from defaults";
    return prefs;
}

std::unique_ptr<SqlitePreferences> SqlitePreferences::open_read_only(const std::string& path, std::string* error_line) {
    std::string ignored;
    std::string& line = error_line ? *error_line : ignored;
    line.clear();
    if (path.empty() || path == ":memory:") {
        line = "preferences: no store to read at '" + path + "'";
        return nullptr;
    }
    std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(path, true));
    OpenStep step = prefs->open_db();
    if (step.status == OpenStep::ok) {
        line = prefs->notices();
        return prefs;
    }
    line = step.status == OpenStep::unreadable
               ? "preferences: store " + path + " is unreadable (" + step.message + "); left as it is"
               : "preferences: cannot read store " + path + " (" + step.message + ")";
    return nullptr;
}

std::string SqlitePreferences::notices() const {
    std::string line;
    for (const std::string& n : notices_) line += (line.empty() ? "" : "; ") + n;
    return line;
}

SqlitePreferences::OpenStep SqlitePreferences::open_db() {
    auto fail = [this](int rc) { return OpenStep::from_error(rc, db_); };
    const int mode = read_only_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, kOpenWaitMs);
    // Until the file proves to be ours, closing must not merge a leftover WAL into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (path_ != ":memory:" && !hold_file()) return OpenStep{OpenStep::failed, "in use by another process"};

    // Everything up to the schema check only reads, so a foreign file is left untouched.
    auto int_query = [this](const char* sql, sqlite3_int64* out) {
        sqlite3_stmt* raw = nullptr;
        int code = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
        Stmt stmt(raw);
        if (code != SQLITE_OK) return code;
        code = sqlite3_step(stmt.get());
        if (code == SQLITE_DONE) return SQLITE_NOTFOUND;
        if (code != SQLITE_ROW) return code;
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_INTEGER) return SQLITE_MISMATCH;
        *out = sqlite3_column_int64(stmt.get(), 0);
        return SQLITE_OK;
    };
    sqlite3_int64 app_id = 0, version = 0, objects = 0, has_handoff = 0;
    if ((rc = int_query("PRAGMA application_id", &app_id)) != SQLITE_OK) return fail(rc);
    if ((rc = int_query("PRAGMA user_version", &version)) != SQLITE_OK) return fail(rc);
    if ((rc = int_query("SELECT count(*) FROM sqlite_master", &objects)) != SQLITE_OK) return fail(rc);

    if (app_id == 0 && objects == 0) {
        if (!read_only_) {  // a reader sees an empty file as a store with no keys
            OpenStep step = init_schema();
            if (step.status != OpenStep::ok) return step;
        }
    } else {
        if (app_id != kStoreAppId) return OpenStep{OpenStep::unreadable, "not a kedai preferences store"};
        if (version != kStoreVersion) return OpenStep{OpenStep::unreadable, "unknown store version " + std::to_string(version)};
        OpenStep step = load_rows();
        if (step.status != OpenStep::ok) return step;
        if (!read_only_ && path_ != ":memory:") {
            if ((rc = sqlite3_exec(db_, kJournalMode, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
        }
        if (!read_only_ && (rc = sqlite3_exec(db_, kAppliedSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    }
    if (!read_only_ && (rc = sqlite3_exec(db_, kSynchronous, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = int_query("SELECT count(*) FROM sqlite_master WHERE name = 'handoff'", &has_handoff)) != SQLITE_OK) return fail(rc);
    if (has_handoff) {
        sqlite3_int64 seq = 0, tag = 0;
        rc = int_query("SELECT seq FROM handoff WHERE id = 0", &seq);
        if (rc == SQLITE_MISMATCH || (rc == SQLITE_OK && seq < 0)) return OpenStep{OpenStep::unreadable, "a bad hand-off number"};
        if (rc != SQLITE_OK && rc != SQLITE_NOTFOUND) return fail(rc);
        applied_seq_ = static_cast<std::uint64_t>(seq);
        rc = int_query("SELECT seq FROM handoff WHERE id = 1", &tag);
        if (rc != SQLITE_OK && rc != SQLITE_NOTFOUND && rc != SQLITE_MISMATCH) return fail(rc);
        tag_ = rc == SQLITE_OK ? static_cast<std::uint64_t>(tag) : 0;
    }
    if (!read_only_ && tag_ == 0) {  // a new store, or one of a build before tags
        std::random_device entropy;
        while (tag_ == 0) tag_ = (std::uint64_t{entropy()} << 32) ^ entropy();
        const std::string sql =
            "INSERT OR REPLACE INTO handoff(id, seq) VALUES(1, " + std::to_string(static_cast<sqlite3_int64>(tag_)) + ")";
        if ((rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    }
    if (read_only_) {
        OpenStep step = replay_handoff();
        note_bad_cells();
        return step;
    }

    auto prepare = [this](const std::string& sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    };
    if ((rc = prepare("BEGIN IMMEDIATE", &begin_)) != SQLITE_OK || (rc = prepare("COMMIT", &commit_)) != SQLITE_OK ||
        (rc = prepare("ROLLBACK", &rollback_)) != SQLITE_OK ||
        (rc = prepare("INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)", &write_)) !=
            SQLITE_OK ||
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
        map_handoff_ = keeps_reserved_blocks(handoff_fd_);
        reserve_handoff(0);
        writer_ = std::make_unique<Writer>(*this, applied_seq_);  // owns db_ from here on
    }
    note_bad_cells();
    handed_seq_ = applied_seq_;
    ready_ = true;
    return {};
}

// A hand-off file that is not this store's is moved aside (a reader leaves it) and not read.
SqlitePreferences::OpenStep SqlitePreferences::set_aside_handoff(const std::string& why) {
    const std::string file = path_ + kHandoffSuffix;
    if (read_only_) {
        notices_.push_back("preferences: " + file + " " + why + "; not read");
        return {};
    }
    std::string target;
    for (int n = 1; target.empty(); ++n)
        if (!path_taken(file + ".foreign-" + std::to_string(n))) target = file + ".foreign-" + std::to_string(n);
    if (::rename(file.c_str(), target.c_str()) != 0) return OpenStep::from_errno("cannot move " + file + " aside");
    ::close(handoff_fd_);
    handoff_fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (handoff_fd_ < 0) return OpenStep::from_errno("cannot create " + file);
    notices_.push_back("preferences: " + file + " " + why + "; moved aside to " + target + ", not replayed");
    return {};
}

// Applies the records a killed run handed on but its writer did not apply: the run of
// intact records that follows the store's own number. A torn or stale tail ends the run.
// Then the store is synced and the file started afresh with this store's header, so no
// record of this file can be taken for one of a later run. A reader applies the records to
// its keys in memory and leaves the file as it is.
SqlitePreferences::OpenStep SqlitePreferences::replay_handoff() {
    const std::string file = path_ + kHandoffSuffix;
    handoff_fd_ = ::open(file.c_str(), (read_only_ ? O_RDONLY : O_RDWR | O_CREAT) | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (handoff_fd_ < 0) {
        if (read_only_ && errno == ENOENT) return {};
        if (errno == ELOOP)
            return OpenStep{OpenStep::failed, file + " is a symbolic link (the store never writes through one; remove it)"};
        return OpenStep::from_errno("cannot open " + file);
    }
    struct stat st {};
    if (::fstat(handoff_fd_, &st) != 0) return OpenStep::from_errno("cannot read " + file);
    if (!S_ISREG(st.st_mode)) return OpenStep{OpenStep::failed, file + " is not a regular file"};
    if (!read_only_ && st.st_nlink > 1)  // emptying it would empty the file it is linked to
        return OpenStep{OpenStep::failed, file + " has other names (hard links); the store writes only a file of its own"};
    auto size = static_cast<std::uint64_t>(st.st_size);
    FileReader reader(handoff_fd_, size);

    std::uint64_t at = 0;  // where the records start
    if (size > kMaxHandoff) {
        OpenStep step = set_aside_handoff("is " + std::to_string(size) + " bytes, more than a run writes (at most " +
                                          std::to_string(kMaxHandoff) + ")");
        if (step.status != OpenStep::ok || read_only_) return step;
        at = size = 0;
    } else if (size >= 4) {
        std::optional<std::string_view> head = reader.view(0, static_cast<size_t>(std::min<std::uint64_t>(size, kFileHeader)));
        if (!head) return OpenStep::from_errno("cannot read " + file);
        std::uint32_t magic = 0;
        std::memcpy(&magic, head->data(), 4);
        std::string why;
        if (magic == kFileMagic) {
            std::uint32_t format = 0, crc = 0;
            std::uint64_t tag = 0;
            if (head->size() == kFileHeader) {
                std::memcpy(&format, head->data() + 4, 4);
                std::memcpy(&tag, head->data() + 8, 8);
                std::memcpy(&crc, head->data() + 16, 4);
            }
            if (head->size() < kFileHeader || format != kFileFormat || crc != crc32_of(0, head->data(), 16))
                why = "has an unknown or damaged header";
            else if (tag != tag_) why = "belongs to another store";
            at = kFileHeader;
        } else if (magic != kRecordMagic && magic != 0) {
            // Older builds start with a record, and a file reserved but never written with zeros.
            why = "is not a hand-off file";
        }
        if (!why.empty()) {
            OpenStep step = set_aside_handoff(why);
            if (step.status != OpenStep::ok || read_only_) return step;
            at = size = 0;
        }
    }

    Batch batch;
    bool applied_any = false;
    auto apply_batch = [&]() -> OpenStep {
        if (batch.empty()) return {};
        if (read_only_) {
            batch.for_each_payload([&](std::string_view payload) { apply_in_memory(payload); });
        } else {
            std::string error;
            if (!apply(batch, &error)) return OpenStep{OpenStep::failed, "cannot apply " + file + ": " + error};
            applied_any = true;
        }
        applied_seq_ = batch.last_seq;
        batch.clear();
        return {};
    };
    std::uint64_t expected = 0, malformed = 0;
    while (size - at >= kRecordHeader) {
        std::optional<std::string_view> head = reader.view(at, kRecordHeader);
        if (!head) return OpenStep::from_errno("cannot read " + file);
        std::uint32_t magic = 0, payload = 0, crc = 0;
        std::uint64_t seq = 0;
        std::memcpy(&magic, head->data(), 4);
        std::memcpy(&payload, head->data() + 4, 4);
        std::memcpy(&seq, head->data() + 8, 8);
        std::memcpy(&crc, head->data() + 16, 4);
        if (magic != kRecordMagic || payload > size - at - kRecordHeader) break;
        std::optional<std::string_view> record = reader.view(at, kRecordHeader + payload);
        if (!record) return OpenStep::from_errno("cannot read " + file);
        if (record_crc(*record) != crc) break;
        if (!well_formed(record->substr(kRecordHeader))) {  // intact, yet no run of ours wrote it
            malformed = seq;
            break;
        }
        if (expected != 0 && seq != expected) break;
        expected = seq + 1;
        if (seq > applied_seq_) {
            if (batch.empty() && seq != applied_seq_ + 1) break;  // a gap: not this store's next
            batch.add(*record, seq);
            if (batch.bytes.size() >= kReplayBatch) {
                OpenStep step = apply_batch();
                if (step.status != OpenStep::ok) return step;
            }
        }
        at += record->size();
    }
    if (OpenStep step = apply_batch(); step.status != OpenStep::ok) return step;
    if (malformed) {  // what follows it is kept as it is, for whoever looks into it
        OpenStep step =
            set_aside_handoff("has a malformed record (commit " + std::to_string(malformed) + "), where its replay stopped");
        if (step.status != OpenStep::ok) return step;
    }
    if (read_only_) return {};
    if (applied_any) {
        entries_.clear();
        OpenStep step = load_rows();
        if (step.status != OpenStep::ok) return step;
        std::string sync = empty_log();
        if (!sync.empty()) return OpenStep{OpenStep::failed, sync};
    }
    if (::ftruncate(handoff_fd_, 0) != 0 || !write_all(handoff_fd_, file_header(tag_), 0) || ::fsync(handoff_fd_) != 0)
        return OpenStep::from_errno("cannot start " + file + " afresh");
    handoff_end_ = kFileHeader;
    return {};
}

void SqlitePreferences::apply_in_memory(std::string_view payload) {
    bool clear = false;
    for_each_op(payload, &clear, [&](const Op& op) {
        if (clear) {
            entries_.clear();
            clear = false;
        }
        if (op.op == kOpDelete) {
            entries_.erase(std::string(op.key));
            return true;
        }
        Entry& e = entries_[std::string(op.key)];
        e.live = true;
        if (op.op == kOpInt) e.value = op.int_value;
        else if (op.op == kOpFloat) e.value = std::bit_cast<float>(op.float_bits);
        else e.value = std::string(op.text);
        return true;
    });
    if (clear) entries_.clear();  // a delete_all() with no writes after it
}

// Frames write inside space the file already has: a write that grows a file updates its
// size in the file system's journal, and waits there while the writer's fsync runs. The
// zeros past the last record end any replay. The reserved space is mapped, shared, where
// the file system keeps reserved blocks for overwrites (see hand_off()).
void SqlitePreferences::reserve_handoff(std::uint64_t needed) {
    std::uint64_t room = std::max<std::uint64_t>(handoff_room_ * 2, kHandoffRoom);
    while (room < needed) room *= 2;
    room = std::min(room, kMaxHandoff);
    if (room <= handoff_room_) return;
    if (::fallocate(handoff_fd_, 0, 0, static_cast<off_t>(room)) != 0) {
        // Not supported here: writes grow the file. No room now: this record tries to grow
        // it, and the next one that needs room asks again.
        if (errno == EOPNOTSUPP || errno == ENOSYS) handoff_room_ = kMaxHandoff;
        return;
    }
    handoff_room_ = room;
    if (!map_handoff_) return;
    void* map = MAP_FAILED;
    if (handoff_map_) {  // grown in place: the pages already mapped stay, the new ones come as touched
        map = ::mremap(handoff_map_, static_cast<size_t>(handoff_mapped_), static_cast<size_t>(room), MREMAP_MAYMOVE);
    } else {  // the first reserve, populated now: a frame's copy then takes no fault that reads the file
        map = ::mmap(nullptr, static_cast<size_t>(room), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, handoff_fd_, 0);
    }
    if (map == MAP_FAILED) return;  // the records past the mapping go by pwrite
    handoff_map_ = static_cast<char*>(map);
    handoff_mapped_ = room;
}

void SqlitePreferences::unmap_handoff() {
    if (handoff_map_) ::munmap(handoff_map_, static_cast<size_t>(handoff_mapped_));
    handoff_map_ = nullptr;
    handoff_mapped_ = 0;
}

SqlitePreferences::OpenStep SqlitePreferences::init_schema() {
    auto fail = [this] {
        OpenStep step = OpenStep::from_error(sqlite3_errcode(db_), db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return step;
    };
    // The journal mode must be set outside the transaction; it is kept in the file.
    if (path_ != ":memory:" && sqlite3_exec(db_, kJournalMode, nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    // Appended in place: GCC 12 misreads a chain of string + temporaries here as an
    // out-of-bounds copy (-Warray-bounds).
    std::string sql = "BEGIN IMMEDIATE; ";
    sql.append(kSchema).append("; ").append(kAppliedSchema);
    sql.append("; PRAGMA application_id = ").append(std::to_string(kStoreAppId));
    sql.append("; PRAGMA user_version = ").append(std::to_string(kStoreVersion)).append("; COMMIT");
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

    // A row the game cannot read (another program wrote it) is left in the file and its key
    // reads as the default; every other key is kept.
    bad_cells_.clear();
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &raw, nullptr);
    Stmt select(raw);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_stmt* s = select.get();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string key = column_string(s, 0);
        auto cell = [&](int column) { return shown(column_string(s, column), 40); };
        auto skip = [&](std::string why) { bad_cells_.emplace_back(key, std::move(why)); };
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            skip("its key is not text");
            continue;
        }
        Entry entry;
        entry.live = true;
        const int kind = sqlite3_column_int(s, 1);
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
            skip("it has no kind");
            continue;
        }
        if (kind == kKindInt) {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (sqlite3_column_type(s, 2) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
                v > std::numeric_limits<int>::max()) {
                skip("a bad int value '" + cell(2) + "'");
                continue;
            }
            entry.value = static_cast<int>(v);
        } else if (kind == kKindFloat) {
            const int type = sqlite3_column_type(s, 3);
            if (type == SQLITE_NULL) {
                entry.value = std::numeric_limits<float>::quiet_NaN();
            } else {
                double v = sqlite3_column_double(s, 3);
                if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) ||
                    (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())) {
                    skip("a bad float value '" + cell(3) + "'");
                    continue;
                }
                entry.value = static_cast<float>(v);
            }
        } else if (kind == kKindString) {
            if (sqlite3_column_type(s, 4) != SQLITE_TEXT) {
                skip("a bad string value");
                continue;
            }
            entry.value = column_string(s, 4);
        } else {
            skip("unknown kind " + std::to_string(kind));
            continue;
        }
        entries_.emplace(std::move(key), std::move(entry));
    }
    if (rc != SQLITE_DONE) return fail(rc);
    return {};
}

// One line naming the keys that could not be read (a few of them, cut to a readable length).
void SqlitePreferences::note_bad_cells() {
    std::vector<std::string> named;
    for (const auto& [key, why] : bad_cells_)
        if (!has_key(key)) named.push_back("'" + shown(key, 60) + "' (" + why + ")");
    if (named.empty()) return;
    constexpr size_t kNamed = 5;
    std::string line = "preferences: store " + path_ + ": " +
                       (named.size() == 1 ? std::string("key ") : std::to_string(named.size()) + " keys ");
    for (size_t i = 0; i < named.size() && i < kNamed; ++i) line += (i ? ", " : "") + named[i];
    if (named.size() > kNamed) line += " and " + std::to_string(named.size() - kNamed) + " more";
    line += named.size() == 1 ? " cannot be read; it reads as its default" : " cannot be read; they read as their defaults";
    notices_.push_back(std::move(line));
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
        if (e.live)
            op = std::holds_alternative<int>(e.value) ? kOpInt : std::holds_alternative<float>(e.value) ? kOpFloat : kOpString;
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
        Batch one;
        one.add(record_, seq);
        if (!apply(one, error)) return false;
    } else {
        // Once the writer has applied every record in the file, it starts over after its header.
        // Frames far faster than a game's (a headless run) never find the writer done: when
        // a record would take the file past catch_up_at_, the frame waits for the writer, at
        // most kCatchUpWait (else the file grows, and the next try is kHandoffCatchUp later).
        if (handoff_end_ > kFileHeader && handoff_end_ + record_.size() > catch_up_at_ && writer_->applied() != handed_seq_) {
            writer_->wait_applied(handed_seq_, kCatchUpWait);
            catch_up_at_ = handoff_end_ + record_.size() + kHandoffCatchUp;
        }
        if (writer_->applied() == handed_seq_) {
            handoff_end_ = kFileHeader;
            catch_up_at_ = kHandoffCatchUp;
        }
        if (handoff_end_ + record_.size() > kMaxHandoff) {
            *error = "the hand-off file is full: the store has not taken the last " +
                     std::to_string(handed_seq_ - writer_->applied()) + " commits";
            return false;
        }
        if (handoff_end_ + record_.size() > handoff_room_) reserve_handoff(handoff_end_ + record_.size());
        if (handoff_end_ + record_.size() <= handoff_mapped_) {
            // Into the shared mapping: the bytes are in the file's page cache once copied, so
            // they outlive a kill of the process as a pwrite's do, with no system call.
            std::memcpy(handoff_map_ + handoff_end_, record_.data(), record_.size());
        } else if (!write_all(handoff_fd_, record_, handoff_end_)) {
            *error = errno == ENOSPC || errno == EDQUOT ? "the disk is full" : std::strerror(errno);
            return false;
        }
        handoff_end_ += record_.size();
        writer_->push(record_, seq);
    }
    handed_seq_ = seq;
    settle_pending();
    return true;
}

bool SqlitePreferences::apply(const Batch& batch, std::string* error) {
    auto run = [](sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    auto abandon = [&](const char* why = nullptr) {
        const int rc = sqlite3_errcode(db_);
        *error = why                      ? why
                 : is_full_error(rc, db_) ? "the disk is full"
                 : is_busy_error(rc)      ? "in use by another process"
                                          : sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) run(rollback_);
        return false;
    };
    // The batch as one change: after its last delete_all(), each key's last write. The batch
    // is one transaction, so the store ends as if each record had been applied in turn.
    bool clear = false;
    std::map<std::string_view, Op> last;
    bool formed = true;
    batch.for_each_payload([&](std::string_view payload) {
        bool cleared = false;
        formed = formed && for_each_op(payload, &cleared, [&](const Op& op) {
                     if (cleared) {
                         last.clear();
                         clear = true;
                         cleared = false;
                     }
                     last.insert_or_assign(op.key, op);
                     return true;
                 });
        if (cleared) {  // a delete_all() with no writes after it
            last.clear();
            clear = true;
        }
    });
    if (!formed) return abandon("a malformed hand-off record");
    if (!run(begin_)) return abandon();
    if (clear && !run(clear_)) return abandon();
    for (const auto& [key, op] : last) {
        sqlite3_stmt* s = op.op == kOpDelete ? delete_ : write_;
        int bound = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (op.op != kOpDelete) bound |= sqlite3_bind_null(s, 3) | sqlite3_bind_null(s, 4) | sqlite3_bind_null(s, 5);
        if (op.op == kOpInt) {
            bound |= sqlite3_bind_int(s, 2, kKindInt) | sqlite3_bind_int(s, 3, op.int_value);
        } else if (op.op == kOpFloat) {
            bound |= sqlite3_bind_int(s, 2, kKindFloat) |
                     sqlite3_bind_double(s, 4, static_cast<double>(std::bit_cast<float>(op.float_bits)));
        } else if (op.op == kOpString) {
            bound |= sqlite3_bind_int(s, 2, kKindString) |
                     sqlite3_bind_text(s, 5, op.text.data(), static_cast<int>(op.text.size()), SQLITE_STATIC);
        }
        if (bound != SQLITE_OK || !run(s)) return abandon();
    }
    if (sqlite3_bind_int64(applied_, 1, static_cast<sqlite3_int64>(batch.last_seq)) != SQLITE_OK || !run(applied_))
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

void SqlitePreferences::wait_for_writer() {
    if (writer_) writer_->wait_applied(handed_seq_);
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
