#include "payload_stream.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "common/host_path.h"
#include "common/quoted_value.h"
#include "host_file.h"
#include "platform/interruption.h"
#include "pack_error.h"

namespace pack {

namespace {

class HostSource : public PayloadSource {
public:
    explicit HostSource(std::unique_ptr<platform::HostFile> file) : file_(std::move(file)) {}

    std::uint64_t size() const override { return file_->size(); }
    std::optional<std::size_t> read(std::span<std::uint8_t> room) override { return file_->read(room); }
    bool changed() const override { return file_->changed(); }

private:
    std::unique_ptr<platform::HostFile> file_;
};

class WholeSource : public PayloadSource {
public:
    explicit WholeSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::optional<std::size_t> read(std::span<std::uint8_t> room) override {
        const std::size_t n = std::min(room.size(), bytes_.size() - at_);
        std::memcpy(room.data(), bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    // Bytes in memory stay as they were given.
    bool changed() const override { return false; }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

}  // namespace

bool same_file_bytes(const std::string& path, const std::string& other) {
    std::FILE* a = platform::open_stdio(path, "rb");
    std::FILE* b = a ? platform::open_stdio(other, "rb") : nullptr;
    bool same = b != nullptr;
    std::vector<char> x(1 << 16), y(1 << 16);
    while (same) {
        const std::size_t n = std::fread(x.data(), 1, x.size(), a);
        same = std::fread(y.data(), 1, y.size(), b) == n && std::memcmp(x.data(), y.data(), n) == 0;
        if (n < x.size()) break;
    }
    if (a) std::fclose(a);
    if (b) std::fclose(b);
    return same;
}

namespace {

class FileSink : public StreamSink {
public:
    explicit FileSink(std::string path) : path_(std::move(path)), temporary_(path_ + ".tmp") {
        file_ = platform::open_stdio(temporary_, "wb");
        ok_ = file_ != nullptr;
    }
    ~FileSink() override {
        if (file_) std::fclose(file_);
        std::error_code error;
        if (!finished_) std::filesystem::remove(tools::host_path(temporary_), error);
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void write(std::span<const std::uint8_t> bytes) override {
        if (file_ && platform::interruption_under_way()) {
            // The folder is being removed: the file goes with it, closed.
            std::fclose(file_);
            file_ = nullptr;
            ok_ = false;
        }
        if (ok_ && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ok_ = false;
    }
    bool finish() override {
        if (file_ && std::fclose(file_) != 0) ok_ = false;
        file_ = nullptr;
        if (!ok_) return false;
        finished_ = true;
        std::error_code error;
        if (same_file_bytes(temporary_, path_)) return std::filesystem::remove(tools::host_path(temporary_), error);
        std::filesystem::rename(tools::host_path(temporary_), tools::host_path(path_), error);
        return !error;
    }

private:
    std::string path_, temporary_;
    std::FILE* file_ = nullptr;
    bool ok_ = false;
    bool finished_ = false;
};

class MemorySink : public StreamSink {
public:
    MemorySink(std::string name, std::map<std::string, std::string>& files, std::shared_ptr<std::mutex> mutex)
        : name_(std::move(name)), files_(files), mutex_(std::move(mutex)) {}
    void write(std::span<const std::uint8_t> bytes) override { bytes_.append(bytes.begin(), bytes.end()); }
    bool finish() override {
        std::lock_guard<std::mutex> lock(*mutex_);
        files_[name_] = std::move(bytes_);
        return true;
    }

private:
    std::string name_, bytes_;
    std::map<std::string, std::string>& files_;
    std::shared_ptr<std::mutex> mutex_;
};

// The room the kept streams share, and where they go once complete.
struct KeptStreams {
    std::size_t budget = 0;
    std::atomic<std::size_t> used{0};
    std::map<std::string, std::string>& kept;
    std::string folder;
    std::mutex mutex;

    // Takes `n` bytes of the budget, or answers false and takes none.
    bool reserve(std::size_t n) {
        std::size_t now = used.load();
        do {
            if (n > budget - now) return false;
        } while (!used.compare_exchange_weak(now, now + n));
        return true;
    }
};

class KeptSink : public StreamSink {
public:
    KeptSink(std::string name, std::shared_ptr<KeptStreams> streams) : name_(std::move(name)), streams_(std::move(streams)) {}
    ~KeptSink() override {
        if (!finished_) streams_->used -= bytes_.size();
    }
    KeptSink(const KeptSink&) = delete;
    KeptSink& operator=(const KeptSink&) = delete;

    void write(std::span<const std::uint8_t> bytes) override {
        if (!file_ && !streams_->reserve(bytes.size())) spill();
        if (file_) file_->write(bytes);
        else bytes_.append(bytes.begin(), bytes.end());
    }
    bool finish() override {
        finished_ = true;
        if (file_) return file_->finish();
        std::lock_guard<std::mutex> lock(streams_->mutex);
        streams_->kept[name_] = std::move(bytes_);
        return true;
    }

private:
    // The stream from here on goes into its file, with what was kept of it so far.
    void spill() {
        file_ = std::make_unique<FileSink>(streams_->folder + "/" + name_);
        file_->write(std::span(reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()));
        streams_->used -= bytes_.size();
        std::string().swap(bytes_);
    }

    std::string name_, bytes_;
    std::shared_ptr<KeptStreams> streams_;
    std::unique_ptr<FileSink> file_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<PayloadSource> open_host_source(const std::string& path) {
    auto file = std::make_unique<platform::HostFile>(path);
    if (!file->refusal().empty()) throw NotRegularFile(tools::quoted_path(path), file->refusal());
    if (!file->is_open()) return nullptr;
    return std::make_unique<HostSource>(std::move(file));
}

SourceOpener sources_read_whole(FileReader reader) {
    return [reader = std::move(reader)](const std::string& path) -> std::unique_ptr<PayloadSource> {
        std::optional<std::string> bytes = reader(path);
        if (!bytes) return nullptr;
        return std::make_unique<WholeSource>(std::move(*bytes));
    };
}

SinkOpener streams_into_folder(const std::string& folder) {
    return [folder](const std::string& name) -> std::unique_ptr<StreamSink> {
        return std::make_unique<FileSink>(folder + "/" + name);
    };
}

SinkOpener streams_kept_within(std::size_t budget, std::map<std::string, std::string>& kept, const std::string& folder) {
    auto streams = std::shared_ptr<KeptStreams>(new KeptStreams{budget, {}, kept, folder, {}});
    return [streams](const std::string& name) -> std::unique_ptr<StreamSink> {
        return std::make_unique<KeptSink>(name, streams);
    };
}

SinkOpener streams_into_memory(std::map<std::string, std::string>& files) {
    auto mutex = std::make_shared<std::mutex>();
    return [&files, mutex](const std::string& name) -> std::unique_ptr<StreamSink> {
        return std::make_unique<MemorySink>(name, files, mutex);
    };
}

}  // namespace pack
