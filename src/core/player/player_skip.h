#pragma once
// The two 15-second skip controls. Both work on whole seconds (truncated) and
// give the target second, or nothing when the skip would reach either end.
#include <cmath>
#include <optional>

namespace PlayerSkip {
inline constexpr int kStepSeconds = 15;

inline int wholeSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? int(seconds) : 0;
}

inline std::optional<int> backTarget(double position)
{
    const int s = wholeSeconds(position);
    if (s - kStepSeconds <= 0)
        return std::nullopt;
    return s - kStepSeconds;
}

inline std::optional<int> forwardTarget(double position, double duration)
{
    const int s = wholeSeconds(position);
    const int d = wholeSeconds(duration);
    if (s + kStepSeconds >= d)
        return std::nullopt;
    return s + kStepSeconds;
}
} // namespace PlayerSkip
