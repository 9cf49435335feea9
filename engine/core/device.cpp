/*
 * Screens web addresses before they go to the opener, and keeps the screen size, the scene size
 * and the records of what was opened or shared. isOpenableWebAddress checks the scheme, then
 * characters and escapes over the whole text, and hands the authority to isAuthority for its host
 * and port. Opening and sharing follow one pattern: a virtual hook attempts the delivery, and the
 * text is recorded only when it returns true.
 */
#include "engine/core/device.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

bool isHex(char c) {
    // isxdigit is undefined for most negative values, which a plain char can hold for non-ASCII
    // bytes.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters a URL may hold as they are. Quotes, spaces, backslashes, braces, angle brackets,
// backticks and non-ASCII bytes must arrive percent-encoded.
bool isUrlChar(char c) {
    if (isAlnum(c)) return true;
    for (char ok : std::string_view("-._~:/?#[]@!$&()*+,;=%")) {
        if (c == ok) return true;
    }
    return false;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool isRegisteredName(std::string_view host) {
    if (host.empty()) return false;
    for (std::size_t i = 0; i < host.size(); ++i) {
        char c = host[i];
        if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') continue;
        // An escape needs both digits inside the host: "a%2" ends too early and is refused, while
        // "a%2d" passes and the index skips the digits.
        if (c == '%' && i + 2 < host.size() && isHex(host[i + 1]) && isHex(host[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

bool isIpLiteral(std::string_view inside) {
    if (inside.empty()) return false;
    for (char c : inside) {
        if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return true;
}

bool isPort(std::string_view port) {
    // At most five digits keeps stoi within int. An empty port is accepted, as in "host:", and
    // 65535 passes where 65536 fails.
    if (port.size() > 5) return false;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
    }
    return port.empty() || std::stoi(std::string(port)) <= 65535;
}

bool isAuthority(std::string_view authority) {
    // The last '@' ends the user information, so "a@b@c" has the host "c".
    auto at = authority.rfind('@');
    std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (at != std::string_view::npos &&
        authority.substr(0, at).find_first_of("[]") != std::string_view::npos) {
        return false;
    }
    if (!hostPort.empty() && hostPort.front() == '[') {
        auto close = hostPort.find(']');
        if (close == std::string_view::npos || !isIpLiteral(hostPort.substr(1, close - 1))) {
            return false;
        }
        std::string_view rest = hostPort.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
    }
    auto colon = hostPort.find(':');
    std::string_view host = hostPort.substr(0, colon);
    if (!isRegisteredName(host)) return false;
    // A second colon lands in the port text, where it fails the digit test.
    return colon == std::string_view::npos || isPort(hostPort.substr(colon + 1));
}

std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        // Control characters become visible escapes, so a newline is logged as \x0a and cannot
        // split the log line.
        if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

bool isOpenableWebAddress(std::string_view address) {
    std::string_view rest;
    if (startsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (startsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (!isUrlChar(address[i])) return false;
        if (address[i] == '%' &&
            (i + 2 >= address.size() || !isHex(address[i + 1]) || !isHex(address[i + 2]))) {
            return false;
        }
    }
    auto end = rest.find_first_of("/?#");
    // With no path, query or fragment, end is npos and the authority is all of rest.
    std::string_view authority = rest.substr(0, end);
    // Brackets belong to an IP literal in the host and nowhere else.
    if (end != std::string_view::npos &&
        rest.substr(end).find_first_of("[]") != std::string_view::npos) {
        return false;
    }
    return isAuthority(authority);
}

Resolution Device::renderResolution() const {
    if (mRender.width <= 0 || mRender.height <= 0 || mScreen.width <= 0 || mScreen.height <= 0)
        return mScreen;
    auto side = [](int size, int screen, int of) {
        // A width of 800 meant for a 1600 screen becomes 800 * 1280 / 1600 = 640 on a 1280 screen.
        // The product is formed in long long because it can exceed int, and the clamp keeps the
        // result between 1 and the screen size.
        const long long scaled = of > 0 ? static_cast<long long>(size) * screen / of : size;
        return static_cast<int>(std::clamp<long long>(scaled, 1, screen));
    };
    return {side(mRender.width, mScreen.width, mRenderOf.width),
            side(mRender.height, mScreen.height, mRenderOf.height)};
}

void Device::setResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        if (mLog) mLog->warn("Refused resolution {}x{}", width, height);
        return;
    }
    Resolution wanted{width, height};
    bool changed = wanted != mScreen || fullScreen != mFullScreen;
    // Stored before the listeners run, so one that reads screen() gets the new size.
    mScreen = wanted;
    mFullScreen = fullScreen;
    if (!changed) return;
    // By index, on a copy: a listener may add another listener, which hears the next change.
    for (std::size_t i = 0, n = mResolutionListeners.size(); i < n; ++i) {
        auto listener = mResolutionListeners[i];
        listener(wanted);
    }
}

void Device::onResolutionChanged(std::function<void(Resolution)> listener) {
    // Calling an empty std::function throws, so empty listeners are dropped here.
    if (listener) mResolutionListeners.push_back(std::move(listener));
}

bool Device::openWebAddress(std::string_view address) {
    if (!isOpenableWebAddress(address)) {
        if (mLog) mLog->warn("Refused to open address: {}", printable(address));
        return false;
    }
    std::string checked(address);
    if (!launchOpener(checked)) return false;
    mOpened.push_back(std::move(checked));
    return true;
}

// The base class launches nothing and reports success, so openWebAddress just records the address.
bool Device::launchOpener(const std::string&) {
    return true;
}

bool Device::shareText(std::string_view text) {
    std::string shared(text);
    if (!deliverShare(shared)) return false;
    mShared.push_back(std::move(shared));
    return true;
}

bool Device::deliverShare(const std::string&) {
    return true;
}

}  // namespace engine
