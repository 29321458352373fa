#pragma once

// The program's one clock for time-dependent logic (reply time-outs, the status-poll interval, delay
// calibration): monotonic seconds that never jump back, not the time of day. Tests shift or freeze it.
class Clock {
public:
    double seconds() const;

    void advance(double seconds) { offset_ += seconds; }
    void freeze() { frozenAt_ = seconds(); frozen_ = true; }
    void thaw() { frozen_ = false; }

private:
    double offset_ = 0.0;
    double frozenAt_ = 0.0;
    bool frozen_ = false;
};
