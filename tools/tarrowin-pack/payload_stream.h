// The packing's way through a payload: its source read a piece at a time, its size known
// before the first byte is read, and its compressed stream written as it grows. No file is
// held whole, so a product's files may be as large as the record allows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace pack {

using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

// A payload's source, open for reading.
class PayloadSource {
public:
    virtual ~PayloadSource() = default;
    // The size it had when opened, before any byte was read.
    virtual std::uint64_t size() const = 0;
    // Fills the front of `room`; answers how many bytes, 0 at the end, nothing on a read fault.
    virtual std::optional<std::size_t> read(std::span<std::uint8_t> room) = 0;
    // Whether it was written since it was opened (its size or modification time differ), so
    // that what was read may mix two versions of it. Asked once it has been read to its end.
    virtual bool changed() const = 0;
};

// Opens a source; nothing when it is no readable file.
using SourceOpener = std::function<std::unique_ptr<PayloadSource>(const std::string& path)>;

// A regular file of the host, read as it is packed. Throws NotRegularFile for one that is
// there but no regular file, before it is opened.
std::unique_ptr<PayloadSource> open_host_source(const std::string& path);

// Sources read whole through `reader`, as the tests hand files from memory.
SourceOpener sources_read_whole(FileReader reader);

// Where a compressed stream goes, by its name in the output folder.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // The stream is complete; answers false when it could not be stored.
    virtual bool finish() = 0;
};

using SinkOpener = std::function<std::unique_ptr<StreamSink>(const std::string& name)>;

// Into a file of `folder`, through a temporary file renamed into place when complete; a file
// that already holds the same bytes is left alone, so that what depends on it is not rebuilt.
SinkOpener streams_into_folder(const std::string& folder);

// Whether the file at `path` holds exactly the bytes of the file at `other` (false when
// either cannot be read).
bool same_file_bytes(const std::string& path, const std::string& other);

// Into `kept` by name while all the streams kept there stay within `budget` bytes; a stream
// that would pass it goes into a file of `folder`, as streams_into_folder writes it. The
// streams of a product of thousands of small files then cost no file each, and a product of
// any size no more memory than the budget. Calls to different names may come from different
// threads.
SinkOpener streams_kept_within(std::size_t budget, std::map<std::string, std::string>& kept, const std::string& folder);

// Into `files`, by name (tests, and the packing's output when no folder is given). Calls to
// different names may come from different threads.
SinkOpener streams_into_memory(std::map<std::string, std::string>& files);

}  // namespace pack
