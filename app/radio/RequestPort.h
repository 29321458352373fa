// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RadioRequest.h"

#include <cstdint>
#include <functional>

// Where windows and network clients post what they ask of the radio. The link serves each request in
// turn on its own thread; readings come back through the RadioModel (on the interface thread) or the
// link's reading signal.
class RequestPort {
public:
    // Told on the link's thread once a request was served: false when the radio was not linked or did
    // not answer (the request was then dropped), or the line failed on the way.
    using Done = std::function<void(bool served)>;

    virtual ~RequestPort() = default;

    // Posts a request from any thread and returns its number, which the readings taken after it was
    // applied carry. A request the service pass serves stays pending while the radio is not linked,
    // unless it has a `done`, whose sender waits for the outcome: it is refused at once while the radio
    // is not linked or does not answer.
    virtual std::uint64_t submit(const RadioRequest& request, Done done = {}) = 0;
};

// Keys the transmitter through the serial port's DTR line, at once whatever the link is waiting for.
class TransmitterKey {
public:
    virtual ~TransmitterKey() = default;

    // Raises DTR; false when the transmitter was not keyed (a port without modem lines is told once).
    virtual bool KeyTransmitter() = 0;
    virtual void UnkeyTransmitter() = 0;
};
