// Building an installer as a publisher does, beside NSIS: the two products that
// assemble-products makes from real Windows programs and documents, each built with
// tarrowin-build (with the LZHUF codec and with the LZMA one) and with makensis (zlib, lzma,
// and lzma solid) in the same run, with the size of each setup.exe; then an LZMA product of
// 200 MB in 40 generated files, built; a tree of 10,000 small files in 500 folders, built by
// tarrowin-build from one [tree] section and by makensis zlib from one File /r line; then a
// product with one file of a gigabyte, built and installed on winsim. Every build is measured
// as a whole process
// tree: wall time, CPU time (user and system, the children's included) and peak memory (the
// sum of the tree's resident sizes, sampled every 10 ms), besides the largest single process.
// tarrowin-build runs without the compiler cache, as a product's first build does.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kProducts = TARROWIN_BINARY_DIR "/bench-products";
const fs::path kWork = TARROWIN_BINARY_DIR "/bench-work";

struct Measured {
    int status = -1;
    double wall = 0, cpu = 0;    // seconds
    double tree_peak_mb = 0;     // the sampled sum over the process tree, 10^6 bytes
    double largest_mb = 0;       // the largest single process of the tree
    std::uint64_t output_bytes = 0;  // the setup.exe made
};

// Resident bytes of every process in the process group `group`.
std::uint64_t group_resident_bytes(pid_t group) {
    static const long page = sysconf(_SC_PAGESIZE);
    std::uint64_t total = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        std::getline(in, text);
        // Fields after the command's closing parenthesis: state ppid pgrp ... rss is the 24th field.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long pgrp = -1, rss = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 5) pgrp = std::stol(field);
            if (index == 24) {
                rss = std::stol(field);
                break;
            }
        }
        if (pgrp == group) total += static_cast<std::uint64_t>(rss) * static_cast<std::uint64_t>(page);
    }
    closedir(proc);
    return total;
}

// Runs the command in a process group of its own with `environment` added, output into `log`.
Measured run_measured(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                      const fs::path& log, const fs::path& directory = fs::current_path()) {
    Measured m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        if (chdir(directory.c_str()) != 0) _exit(127);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv;
        for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    setpgid(child, child);
    std::uint64_t peak = 0;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        peak = std::max(peak, group_resident_bytes(child));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    m.tree_peak_mb = static_cast<double>(peak) / 1e6;
    m.largest_mb = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

void assemble_products() {
    if (fs::exists(kProducts / "documents" / "nsis-lzma-solid.nsi") && fs::exists(kProducts / "documents" / "product-lzma.ini"))
        return;
    const std::string command = std::string(TARROWIN_SOURCE_DIR "/bench/build/assemble-products ") + kProducts.string();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("assemble-products failed");
}

// --- A tree of 10,000 small files in 500 folders: one [tree] line, and makensis's File /r. ---

const int kTreeFolders = 500;
const int kTreeFilesPerFolder = 20;

// Text, tables and noise of 200 to 3,000 bytes, as a program's documentation and data come.
std::string tree_file_bytes(std::mt19937& random, int kind) {
    static const char* const words[] = {"amber", "ledger", "window", "signal", "copper", "harbour",
                                        "lantern", "meadow", "quartz", "ribbon", "saddle", "thimble"};
    const std::size_t size = 200 + random() % 2800;
    std::string bytes;
    while (bytes.size() < size) {
        if (kind == 0) bytes += std::string(words[random() % 12]) + (random() % 9 ? " " : ".\r\n");
        else if (kind == 1) bytes += std::to_string(random() % 100000) + "," + std::to_string(random() % 1000) + "\r\n";
        else bytes.append(random() % 12 + 1, static_cast<char>(random()));
    }
    bytes.resize(size);
    return bytes;
}

// bench-products/tree: five listed files (the first for the Windows folder) and files/ with
// 20 folders of 25 folders of 20 files; product.ini installs files/ with one [tree] section,
// nsis-zlib.nsi with one File /r line. The same seed gives the same files.
void make_tree_product() {
    const fs::path folder = kProducts / "tree";
    if (fs::exists(folder / "nsis-zlib.nsi")) return;
    fs::remove_all(folder);
    fs::create_directories(folder / "listed");
    std::mt19937 random(10000);
    std::ofstream(folder / "LICENSE.txt") << "Benchmark product.\r\n";
    std::ofstream ini(folder / "product.ini");
    ini << "[product]\nname = Tree\nversion = 1.0\ntagline = Ten Thousand Files\npublisher = Tarrowin Bench\n"
           "web_page = http://bench.example/\nsupport_email = bench@bench.example\n"
           "file_timestamp = 2020-01-01 00:00:00\n";
    std::string listed_nsi;
    for (const char* name : {"remove.exe", "one.txt", "two.txt", "three.txt", "readme.txt"}) {
        std::ofstream(folder / "listed" / name, std::ios::binary) << tree_file_bytes(random, 0);
        const bool windows = std::string(name) == "remove.exe";
        ini << "\n[entry]\nfile = " << name << "\nflags = " << (windows ? "ENTRY_TO_WINDOWS_DIR" : "ENTRY_IN_PROGRAM_DIR")
            << " | ENTRY_ALWAYS_WRITE\nsource = listed/" << name << "\n";
        listed_nsi += windows ? std::string("  SetOutPath \"$WINDIR\"\n  File \"listed/") + name + "\"\n  SetOutPath \"$INSTDIR\"\n"
                              : std::string("  File \"listed/") + name + "\"\n";
    }
    ini << "\n[tree]\nsource = files\n";
    for (int top = 0; top < kTreeFolders / 25; ++top)
        for (int inner = 0; inner < 25; ++inner) {
            const fs::path leaf = folder / "files" / ("part" + std::to_string(top)) / ("section" + std::to_string(inner));
            fs::create_directories(leaf);
            for (int i = 0; i < kTreeFilesPerFolder; ++i)
                std::ofstream(leaf / ("page" + std::to_string(i) + (i % 3 == 2 ? ".bin" : ".txt")), std::ios::binary)
                    << tree_file_bytes(random, i % 3);
        }
    std::ofstream(folder / "nsis-zlib.nsi")
        << "Name \"Tree\"\nOutFile \"${OUTFILE}\"\nInstallDir \"$PROGRAMFILES\\Tarrowin Bench\\Tree\"\n"
           "RequestExecutionLevel admin\nSetCompressor /FINAL zlib\nLicenseData \"LICENSE.txt\"\n"
           "Page license\nPage directory\nPage instfiles\nSection\n"
        << listed_nsi << "  File /r \"files/*\"\nSectionEnd\n";
}

enum class Builder { tarrowin, tarrowin_lzma, nsis_zlib, nsis_lzma, nsis_lzma_solid };
const char* name_of(Builder b) {
    switch (b) {
    case Builder::tarrowin: return "tarrowin-build";
    case Builder::tarrowin_lzma: return "tarrowin-build lzma";
    case Builder::nsis_zlib: return "makensis zlib";
    case Builder::nsis_lzma: return "makensis lzma";
    default: return "makensis lzma solid";
    }
}
bool is_tarrowin(Builder b) { return b == Builder::tarrowin || b == Builder::tarrowin_lzma; }

// Every measurement of the run, by product and builder, for the summary.
std::map<std::string, std::map<Builder, std::vector<Measured>>> results;

// tarrowin-build of `description` into out/setup, `out` emptied first, as a product's first
// build runs; what it says goes into out/<log>.
Measured tarrowin_build_into(const fs::path& description, const fs::path& out, const std::string& log) {
    fs::remove_all(out);
    fs::create_directories(out);
    return run_measured({TARROWIN_BUILD, description.string(), (out / "setup").string()}, {"CCACHE_DISABLE=1"},
                        out / log);
}

Measured build_once(const std::string& product, Builder builder) {
    const fs::path folder = kProducts / product;
    const fs::path out = kWork / product / name_of(builder);
    if (is_tarrowin(builder))
        return tarrowin_build_into(folder / (builder == Builder::tarrowin ? "product.ini" : "product-lzma.ini"), out,
                                   "log.txt");
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string script = builder == Builder::nsis_zlib   ? "nsis-zlib.nsi"
                               : builder == Builder::nsis_lzma ? "nsis-lzma.nsi"
                                                               : "nsis-lzma-solid.nsi";
    return run_measured({"makensis", "-V1", "-DOUTFILE=" + (out / "setup.exe").string(), script}, {}, out / "log.txt",
                        folder);
}

void report(benchmark::State& state, const Measured& m, std::uint64_t output_bytes) {
    state.SetIterationTime(m.wall);
    state.counters["cpu_s"] = m.cpu;
    state.counters["peak_MB"] = m.tree_peak_mb;
    state.counters["largest_process_MB"] = m.largest_mb;
    state.counters["output_MB"] = static_cast<double>(output_bytes) / 1e6;
}

void BM_Build(benchmark::State& state, const std::string& product, Builder builder) {
    assemble_products();
    make_tree_product();
    for (auto _ : state) {
        Measured m = build_once(product, builder);
        if (m.status != 0) {
            state.SkipWithError((std::string(name_of(builder)) + " failed; see its log under " + kWork.string()).c_str());
            return;
        }
        const fs::path out = kWork / product / name_of(builder);
        const fs::path program = is_tarrowin(builder) ? out / "setup" / "setup.exe" : out / "setup.exe";
        m.output_bytes = fs::exists(program) ? fs::file_size(program) : 0;
        results[product][builder].push_back(m);
        report(state, m, m.output_bytes);
    }
}

// --- One file of a gigabyte: half random bytes, half text. ---------------------------------

const std::uint64_t kLargeSize = std::uint64_t{1} << 30;

void write_large_file(const fs::path& path) {
    if (fs::exists(path) && fs::file_size(path) == kLargeSize) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937_64 random(21);
    std::vector<std::uint64_t> block(1 << 17);
    for (std::uint64_t written = 0; written < kLargeSize / 2; written += block.size() * 8) {
        for (std::uint64_t& word : block) word = random();
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
    static const char* const words[] = {"amber", "ledger", "window", "signal", "copper", "harbour", "lantern",
                                        "meadow", "quartz", "ribbon", "saddle", "thimble", "the", "of", "and"};
    std::string text;
    for (std::uint64_t written = kLargeSize / 2; written < kLargeSize;) {
        text.clear();
        while (text.size() < (1 << 20)) {
            text += words[random() % 15];
            text += random() % 11 ? " " : ".\r\n";
        }
        text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), kLargeSize - written)));
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        written += text.size();
    }
}

fs::path make_large_product() {
    const fs::path folder = kProducts / "large";
    fs::create_directories(folder / "files");
    write_large_file(folder / "files" / "big.dat");
    std::ofstream(folder / "LICENSE.txt") << "Benchmark product.\r\n";
    std::ofstream ini(folder / "product.ini");
    ini << "[product]\nname = Large\nversion = 1.0\ntagline = One Gigabyte\npublisher = Tarrowin Bench\n"
           "web_page = http://bench.example/\nsupport_email = bench@bench.example\n"
           "file_timestamp = 2020-01-01 00:00:00\n";
    for (const char* name : {"remove.exe", "one.txt", "two.txt", "three.txt", "readme.txt", "big.dat"}) {
        if (std::string(name) != "big.dat") std::ofstream(folder / "files" / name) << name << "\r\n";
        ini << "\n[entry]\nfile = " << name << "\nflags = "
            << (std::string(name) == "remove.exe" ? "ENTRY_TO_WINDOWS_DIR" : "ENTRY_IN_PROGRAM_DIR")
            << " | ENTRY_ALWAYS_WRITE\nsource = files/" << name << "\n";
    }
    return folder;
}

bool same_bytes(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> p(1 << 20), q(1 << 20);
    while (x && y) {
        x.read(p.data(), static_cast<std::streamsize>(p.size()));
        y.read(q.data(), static_cast<std::streamsize>(q.size()));
        if (x.gcount() != y.gcount() || std::memcmp(p.data(), q.data(), static_cast<std::size_t>(x.gcount())) != 0)
            return false;
    }
    return !x && !y;
}

void BM_LargeFile(benchmark::State& state) {
    const fs::path folder = make_large_product();
    const fs::path out = kWork / "large";
    for (auto _ : state) {
        const Measured build = tarrowin_build_into(folder / "product.ini", out, "build-log.txt");
        if (build.status != 0) {
            state.SkipWithError("tarrowin-build failed for the large product; see bench-work/large/build-log.txt");
            return;
        }
        std::ofstream(out / "install.script") << "wait \"Tarrowin\"\nclick \"Continue\"\nwait \"Large License Agreement\"\n"
                                                 "click \"I Agree\"\nwait \"Large Program Location\"\nclick \"Continue\"\n"
                                                 "wait \"Large Program Group\"\nclick \"Continue\"\nwait \"Tarrowin\"\n"
                                                 "click \"No\"\nwait \"Tarrowin\"\nclick \"OK\"\n";
        const Measured install = run_measured(
            {(out / "setup" / "setup").string()},
            {"WINSIM_PREFIX=" + (out / "machine").string(), "WINSIM_DISPLAY=headless", "WINSIM_CLOCK=virtual",
             "WINSIM_SCRIPT=" + (out / "install.script").string()},
            out / "install-log.txt");
        const fs::path installed = out / "machine" / "drives" / "c" / "Program Files" / "Tarrowin Bench" / "Large" / "big.dat";
        report(state, build, fs::exists(out / "setup" / "setup.exe") ? fs::file_size(out / "setup" / "setup.exe") : 0);
        state.counters["install_s"] = install.wall;
        state.counters["install_peak_MB"] = install.tree_peak_mb;
        state.counters["installed_same"] = same_bytes(installed, folder / "files" / "big.dat") ? 1 : 0;
        std::printf("large product: built in %.1f s (%.1f s of CPU), the build's process tree at most %.0f MB "
                    "(its largest process %.0f MB); installed on winsim in %.1f s, %s\n",
                    build.wall, build.cpu, build.tree_peak_mb, build.largest_mb, install.wall,
                    state.counters["installed_same"] == 1 ? "byte for byte" : "NOT the same bytes");
    }
}

// --- An LZMA product of 200 MB in 40 files: program-like bytes, text and noise in turn. -----

const int kMixedFiles = 40;
const std::size_t kMixedFileSize = 5'000'000;

// Program-like bytes: "MZ", then a few hundred short instruction sequences repeated in any
// order, with calls (E8 and a relative operand) to a few hundred functions between them.
std::string program_like(std::mt19937_64& random) {
    std::vector<std::string> sequences(300);
    for (std::string& sequence : sequences)
        for (std::size_t k = 2 + random() % 10; k > 0; --k) sequence.push_back(static_cast<char>(random() % 256));
    std::string bytes = "MZ";
    while (bytes.size() < kMixedFileSize) {
        for (std::size_t k = 1 + random() % 4; k > 0; --k) bytes += sequences[random() % sequences.size()];
        const std::uint32_t target = 0x1000 + static_cast<std::uint32_t>(random() % 400) * 0x40;
        const std::uint32_t relative = target - static_cast<std::uint32_t>(bytes.size() + 5);
        bytes.push_back(static_cast<char>(0xE8));
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>(relative >> (8 * k)));
    }
    return bytes;
}

std::string text_like(std::mt19937_64& random) {
    static const char* const words[] = {"amber", "ledger", "window", "signal", "copper", "harbour", "lantern",
                                        "meadow", "quartz", "ribbon", "saddle", "thimble", "the", "of", "and"};
    std::string text;
    while (text.size() < kMixedFileSize) {
        text += words[random() % 15];
        text += random() % 11 ? " " : ".\r\n";
    }
    return text;
}

std::string noise(std::mt19937_64& random) {
    std::string bytes(kMixedFileSize, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

fs::path make_mixed_lzma_product() {
    const fs::path folder = kProducts / "lzma-200MB";
    fs::create_directories(folder / "files");
    std::ofstream(folder / "LICENSE.txt") << "Benchmark product.\r\n";
    std::ofstream ini(folder / "product.ini");
    ini << "[product]\nname = Mixed\nversion = 1.0\ntagline = Two Hundred Megabytes\npublisher = Tarrowin Bench\n"
           "web_page = http://bench.example/\nsupport_email = bench@bench.example\n"
           "file_timestamp = 2020-01-01 00:00:00\ncodec = lzma\n";
    for (int i = 0; i < kMixedFiles; ++i) {
        static const char* const extensions[] = {"exe", "txt", "dat"};
        const std::string name = "file" + std::to_string(i) + "." + extensions[i % 3];
        const fs::path path = folder / "files" / name;
        if (!fs::exists(path) || fs::file_size(path) != kMixedFileSize) {
            std::mt19937_64 random(100 + static_cast<unsigned>(i));
            std::string bytes = i % 3 == 0 ? program_like(random) : i % 3 == 1 ? text_like(random) : noise(random);
            bytes.resize(kMixedFileSize);
            std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        ini << "\n[entry]\nfile = " << name << "\nflags = " << (i == 0 ? "ENTRY_TO_WINDOWS_DIR" : "ENTRY_IN_PROGRAM_DIR")
            << " | ENTRY_ALWAYS_WRITE\nsource = files/" << name << "\n";
    }
    return folder;
}

void BM_MixedLzmaProduct(benchmark::State& state) {
    const fs::path folder = make_mixed_lzma_product();
    const fs::path out = kWork / "lzma-200MB";
    for (auto _ : state) {
        const Measured build = tarrowin_build_into(folder / "product.ini", out, "build-log.txt");
        if (build.status != 0) {
            state.SkipWithError("tarrowin-build failed for the 200 MB LZMA product; see bench-work/lzma-200MB/build-log.txt");
            return;
        }
        const std::uint64_t size = fs::exists(out / "setup" / "setup.exe") ? fs::file_size(out / "setup" / "setup.exe") : 0;
        report(state, build, size);
        std::printf("200 MB LZMA product: built in %.1f s (%.1f s of CPU), the build's process tree at most %.0f MB "
                    "(its largest process %.0f MB); setup.exe %llu bytes\n",
                    build.wall, build.cpu, build.tree_peak_mb, build.largest_mb, static_cast<unsigned long long>(size));
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The medians of the run and tarrowin-build's time as a share of each makensis's.
void print_summary() {
    for (const auto& [product, builders] : results) {
        std::printf("\n%s (medians of %zu builds each):\n", product.c_str(),
                    builders.empty() ? std::size_t{0} : builders.begin()->second.size());
        std::map<Builder, double> wall, cpu;
        for (const auto& [builder, runs] : builders) {
            std::vector<double> w, c, p;
            for (const Measured& m : runs) {
                w.push_back(m.wall);
                c.push_back(m.cpu);
                p.push_back(m.tree_peak_mb);
            }
            wall[builder] = median(w);
            cpu[builder] = median(c);
            std::printf("  %-20s wall %6.2f s  cpu %6.2f s  peak %6.0f MB  setup.exe %10llu bytes\n", name_of(builder),
                        wall[builder], cpu[builder], median(p),
                        static_cast<unsigned long long>(runs.empty() ? 0 : runs.back().output_bytes));
        }
        for (Builder nsis : {Builder::nsis_zlib, Builder::nsis_lzma})
            if (wall.count(Builder::tarrowin) && wall.count(nsis) && wall[nsis] > 0)
                std::printf("  tarrowin-build / %s: wall %.2f, cpu %.2f\n", name_of(nsis),
                            wall[Builder::tarrowin] / wall[nsis], cpu[Builder::tarrowin] / cpu[nsis]);
        // The download: the LZMA codec's setup.exe beside NSIS's best.
        const auto size = [&](Builder b) {
            return builders.count(b) && !builders.at(b).empty() ? double(builders.at(b).back().output_bytes) : 0.0;
        };
        if (size(Builder::tarrowin_lzma) > 0 && size(Builder::nsis_lzma_solid) > 0)
            std::printf("  setup.exe of tarrowin-build lzma / makensis lzma solid: %.4f; lzhuf / lzma solid: %.4f\n",
                        size(Builder::tarrowin_lzma) / size(Builder::nsis_lzma_solid),
                        size(Builder::tarrowin) / size(Builder::nsis_lzma_solid));
    }
}

void register_benchmarks() {
    for (const char* product : {"programs", "documents"})
        for (Builder builder : {Builder::tarrowin, Builder::tarrowin_lzma, Builder::nsis_zlib, Builder::nsis_lzma,
                                Builder::nsis_lzma_solid}) {
            std::string name = std::string("build/") + product + "/" + name_of(builder);
            std::replace(name.begin(), name.end(), ' ', '_');
            benchmark::RegisterBenchmark(name.c_str(), BM_Build, std::string(product), builder)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(3)
                ->Unit(benchmark::kSecond);
        }
    benchmark::RegisterBenchmark("build/lzma_200MB_40_files", BM_MixedLzmaProduct)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    // The tree, one run each: tarrowin-build beside makensis zlib's recursive File line.
    for (Builder builder : {Builder::tarrowin, Builder::nsis_zlib}) {
        std::string name = std::string("build/tree_10000_files/") + name_of(builder);
        std::replace(name.begin(), name.end(), ' ', '_');
        benchmark::RegisterBenchmark(name.c_str(), BM_Build, std::string("tree"), builder)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    benchmark::RegisterBenchmark("build/large_file_1GiB", BM_LargeFile)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv) {
    register_benchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    print_summary();
    benchmark::Shutdown();
    return 0;
}
