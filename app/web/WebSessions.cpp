// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebSessions.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Keeps logged-in sessions in a vector in login order and throttles logins by address. open() adds
// a session, find() checks a token against the time limits, and the socket calls keep the count
// that holds off the idle limit. Tokens of sessions dropped by open(), sweep() or endAll() go back
// to the caller. For the limits, wait() only reads the count, so begin() must follow it for a
// login to be counted, and finished() must balance each begin().
constexpr std::size_t kTokenBytes = 32;

QByteArray NewToken() {
    std::array<unsigned char, kTokenBytes> random{};
    randombytes_buf(random.data(), random.size());
    return QByteArray(reinterpret_cast<const char*>(random.data()), static_cast<qsizetype>(random.size())).toHex();
}

bool SameToken(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size())) == 0;
}

// An IPv4 address becomes its IPv4-mapped IPv6 form, so both spellings of one address share a
// count.
QByteArray Key(const QHostAddress& address) {
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    return QByteArray(reinterpret_cast<const char*>(bytes.c), 16);
}

}  // namespace

QByteArray WebSessions::open(const QString& name, double now, std::vector<QByteArray>& ended) {
    // Expired sessions go first, so that a live one is ended only when 64 live ones remain.
    for (QByteArray& token : sweep(now)) {
        ended.push_back(std::move(token));
    }
    while (sessions_.size() >= kMost) {
        ended.push_back(sessions_.front().token);
        sessions_.erase(sessions_.begin());
    }
    sessions_.push_back({NewToken(), name, now, now, 0});
    return sessions_.back().token;
}

// Every session is compared, so how long it takes tells nothing of which one came near.
const WebSessions::Session* WebSessions::find(QByteArrayView token, double now) const {
    const Session* found = nullptr;
    for (const Session& session : sessions_) {
        if (SameToken(session.token, token)) {
            found = &session;
        }
    }
    // An expired session stays in the vector until the next sweep, so a matching token alone is
    // not enough.
    return found != nullptr && live(*found, now) ? found : nullptr;
}

// Ignores expiry, unlike find(). The pointer holds only until sessions_ next changes.
WebSessions::Session* WebSessions::lookUp(QByteArrayView token) {
    Session* found = nullptr;
    for (Session& session : sessions_) {
        if (SameToken(session.token, token)) {
            found = &session;
        }
    }
    return found;
}

void WebSessions::socketOpened(QByteArrayView token) {
    if (Session* session = lookUp(token)) {
        ++session->sockets;
    }
}

void WebSessions::socketClosed(QByteArrayView token, double now) {
    // The session may have ended before its socket closed; then there is nothing to count.
    if (Session* session = lookUp(token); session != nullptr && session->sockets > 0) {
        if (--session->sockets == 0) {
            session->idleSince = now;
        }
    }
}

void WebSessions::end(QByteArrayView token) {
    std::erase_if(sessions_, [token](const Session& session) { return SameToken(session.token, token); });
}

std::vector<QByteArray> WebSessions::sweep(double now) {
    std::vector<QByteArray> ended;
    std::erase_if(sessions_, [&](const Session& session) {
        if (live(session, now)) {
            return false;
        }
        ended.push_back(session.token);
        return true;
    });
    return ended;
}

std::vector<QByteArray> WebSessions::endAll() {
    std::vector<QByteArray> ended;
    for (const Session& session : sessions_) {
        ended.push_back(session.token);
    }
    sessions_.clear();
    return ended;
}

bool WebSessions::live(const Session& session, double now) {
    // Open sockets suspend only the idle limit: 12 h after login the session ends even with one
    // open.
    return now - session.loginAt < kLongest && (session.sockets > 0 || now - session.idleSince < kIdle);
}

std::optional<int> LoginLimits::wait(const QHostAddress& from, double now) {
    forgetOld(now);
    const auto found = tries_.find(Key(from));
    if (found == tries_.end()) {
        return std::nullopt;
    }
    const Tries& tries = found->second;
    // Three failures and two logins being checked make five, so a sixth attempt must wait.
    if (static_cast<int>(tries.failures.size()) + tries.checking < kMostFailures) {
        return std::nullopt;
    }
    // While only logins being checked fill the count, the wait is until the next is known.
    const double oldest = tries.failures.empty() ? now : tries.failures.front();
    // Rounded up so a retry is not too early: oldest failure at 100, now 130.5, leaves 29.5, so
    // 30.
    return std::max(1, static_cast<int>(std::ceil(oldest + kWindow - now)));
}

void LoginLimits::begin(const QHostAddress& from) {
    ++tries_[Key(from)].checking;
}

void LoginLimits::finished(const QHostAddress& from, bool matched, double now) {
    Tries& tries = tries_[Key(from)];
    tries.checking = std::max(0, tries.checking - 1);
    // A match adds no failure but leaves earlier ones to age out.
    if (!matched) {
        tries.failures.push_back(now);
    }
    forgetOld(now);
}

void LoginLimits::forgetOld(double now) {
    for (auto it = tries_.begin(); it != tries_.end();) {
        std::deque<double>& failures = it->second.failures;
        while (!failures.empty() && now - failures.front() >= kWindow) {
            failures.pop_front();
        }
        // An entry with a login still being checked stays, or its count would be lost.
        it = failures.empty() && it->second.checking == 0 ? tries_.erase(it) : std::next(it);
    }
}
