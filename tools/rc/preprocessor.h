// Turns a script and the files it includes into one stream of tokens: comments gone,
// object-like #define names replaced, #include followed, conditional blocks decided.
// Header files (.h and the like) contribute only their directives, as resource.h does.
// The tokens are made as the parser asks for them, so that the first fault in the script's
// order is the one reported; and the whole compilation has one budget of work, so that no
// script, however its macros and includes multiply, runs long or fills the memory.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file_reader.h"
#include "token.h"

namespace rc {

class Preprocessor {
public:
    Preprocessor(FileReader reader, std::vector<std::string> include_dirs);

    // Defines NAME as the tokens of `value`, as -D does on the command line.
    void define(const std::string& name, const std::string& value);

    // Opens the script at `path`; its tokens then come through token().
    void start(const std::string& path);

    // The token at position `index` of the script's stream, counted from its start, made
    // now if need be; past the end, the End token that closes the stream.
    const Token& token(std::size_t index);

    // Lets go of the tokens before `index`, which the parser has done with.
    void release_before(std::size_t index);

    // Finds `name` beside the file `beside`, then in the include folders; empty if absent.
    std::string resolve(const std::string& name, const std::string& beside) const;

    // Every file read so far, once each, the script first.
    const std::vector<std::string>& files_read() const { return files_read_; }

    const FileReader& reader() const { return reader_; }

private:
    // The body stays text until it is used, so that a header may define things no
    // resource statement could read without stopping the build.
    struct Macro {
        std::string body;
        std::optional<std::vector<Token>> tokens;  // the body's, made at its first use
    };
    struct Condition {
        bool outer_active;  // the enclosing block is being taken
        bool taking;        // this branch is being taken
        bool taken_before;  // some branch of this #if was taken already
        bool seen_else;
        int line;  // where the #if stands, for the report of a missing #endif
    };
    // A file being read: the script, and below it each file it includes, in turn.
    struct OpenFile {
        std::string path;
        std::string text;  // comments replaced by spaces
        std::size_t pos = 0;
        int line_number = 0;
        bool header = false;
        int depth = 0;
        std::vector<Condition> conditions;
    };

    void open_file(const std::string& path, const Location& from, int depth);
    // Reads lines until a token is made or the files end; false at their end.
    bool make_more_tokens();
    std::string next_line(OpenFile& file, int& first_line);
    void process_line(const std::string& line, const Location& where, bool header, int depth,
                      std::vector<Condition>& conditions);
    void directive(const std::string& text, const Location& where, int depth,
                   std::vector<Condition>& conditions);
    std::vector<Token> tokenize(const std::string& text, const Location& where);
    void expand_into(const Token& token, std::deque<Token>& out, std::set<std::string>& active, int depth);
    bool evaluate_condition(const std::string& text, const Location& where);
    bool active(const std::vector<Condition>& conditions) const;
    // Counts one unit of work of the compilation's budget: a token made, passed through a
    // macro, or read from a file, and the bytes of each file read.
    void spend(std::size_t units, const Location& where);

    FileReader reader_;
    std::vector<std::string> include_dirs_;
    std::map<std::string, Macro> macros_;
    std::set<std::string> once_files_;
    std::vector<std::string> files_read_;
    std::set<std::string> files_known_;
    std::vector<OpenFile> open_files_;
    std::deque<Token> tokens_;
    std::size_t released_ = 0;  // tokens before the deque's first, let go
    bool ended_ = false;        // the End token is made
    std::size_t spent_ = 0;
};

// Joins a folder and a name the host's way; the name stays as it is when absolute.
std::string join_host_path(const std::string& folder, const std::string& name);

// The folder part of a host path ("." when there is none).
std::string host_folder_of(const std::string& path);

}  // namespace rc
