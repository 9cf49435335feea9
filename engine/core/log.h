#pragma once
// The debug log: plain message lines through spdlog, to the console or a file, and kept in
// memory so that tests and scenarios can read what was written.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace engine {

class Log {
  public:
    struct Options {
        bool console = false;
        std::string file;  // empty: no file
    };
    Log();
    explicit Log(const Options& options);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view line);
    void warn(std::string_view line);
    void error(std::string_view line);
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

    // Every line written since the log was made (or last cleared), in order.
    const std::vector<std::string>& lines() const { return mLines; }
    bool contains(std::string_view exactLine) const;
    std::size_t count(std::string_view exactLine) const;
    void clearCaptured() { mLines.clear(); }
    void flush();

  private:
    void write(int level, std::string_view line);
    std::shared_ptr<spdlog::logger> mLogger;
    std::vector<std::string> mLines;
};

}  // namespace engine
