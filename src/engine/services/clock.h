#pragma once
// The clock and the locale's texts for dates, times and numbers.

#include <string>

namespace quarvel::engine {

// A local date and time as the clock shows it.
struct LocalDateTime {
    int year = 2000;
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int dayOfWeek = 7; // 1 Sunday .. 7 Saturday
    int hour = 0;      // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class Clock {
public:
    virtual LocalDateTime now() = 0;
    // The locale's short and long date texts of `date`.
    virtual std::string shortDate(const LocalDateTime& date) = 0;
    virtual std::string longDate(const LocalDateTime& date) = 0;
    virtual std::string monthName(int month) = 0;       // 1..12, full name
    virtual std::string weekdayName(int dayOfWeek) = 0; // 1 Sunday .. 7 Saturday
    virtual std::string timeSuffix(bool afternoon) = 0; // the locale's AM or PM text
    virtual char decimalSeparator() = 0;
    // The system's default locale as its language list names it.
    virtual std::string systemLanguage() = 0;

protected:
    ~Clock() = default;
};

} // namespace quarvel::engine
