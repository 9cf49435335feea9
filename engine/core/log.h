#pragma once
// The debug log: plain message lines through spdlog, to the console and a file, and the most
// recent lines kept in memory so that tests and scenarios can read what was written. Every
// line is one line: control bytes are escaped and a very long line is cut. The console shows
// warnings and errors only unless verbose; the file gets every line; the memory tail keeps
// at least the last `tailLines` and at most twice that, so a long run does not grow.

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace engine {

// text as one short message line: control bytes escaped as \xNN, cut at a character boundary
// to about max bytes with the number of bytes left out.
std::string clipped(std::string_view text, std::size_t max = 120);

class Log {
  public:
    static constexpr std::size_t kDefaultTailLines = 5000;
    static constexpr std::size_t kMaxLineBytes = 2000;

    struct Options {
        bool console = false;
        std::string file;      // empty: no file
        bool verbose = false;  // the console shows debug and info lines too
        std::size_t tailLines = kDefaultTailLines;
    };
    Log();
    explicit Log(const Options& options);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void debug(std::string_view line);
    void info(std::string_view line);
    void warn(std::string_view line);
    void error(std::string_view line);
    template <class... A>
    void debug(fmt::format_string<A...> f, A&&... a) {
        debug(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }
    template <class... A>
    void info(fmt::format_string<A...> f, A&&... a) {
        info(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }
    template <class... A>
    void warn(fmt::format_string<A...> f, A&&... a) {
        warn(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }
    template <class... A>
    void error(fmt::format_string<A...> f, A&&... a) {
        error(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }

    // The most recent lines (since the log was made or last cleared), oldest first.
    const std::vector<std::string>& lines() const { return mLines; }
    // Lines written so far, including those the tail has dropped: a mark for the *Since calls.
    std::uint64_t written() const { return mWritten; }
    // Lines written after mark (a value of written()) that the tail still holds.
    std::size_t linesSince(std::uint64_t mark) const;
    bool containsSince(std::uint64_t mark, std::string_view exactLine) const;
    bool contains(std::string_view exactLine) const;
    std::size_t count(std::string_view exactLine) const;
    void clearCaptured() { mLines.clear(); }
    void flush();

  private:
    void write(int level, std::string_view line);
    std::shared_ptr<spdlog::logger> mLogger;
    std::vector<std::string> mLines;
    std::size_t mTailLines;
    std::uint64_t mWritten = 0;
};

}  // namespace engine
