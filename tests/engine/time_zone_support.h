// A time zone of the test's choosing for as long as it lives; the process's own comes back after.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        const char* saved = getenv("TZ");
        had_zone_ = saved != nullptr;
        saved_ = had_zone_ ? saved : "";
        use(zone);
    }
    ~ScopedTimeZone() {
        if (had_zone_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    void use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

  private:
    std::string saved_;
    bool had_zone_ = false;
};
