#pragma once
// The mpv core handle, shared by the controller and the views that render
// from it. Whoever lets go last destroys the core, so a render context (which
// its view frees before dropping its reference) never outlives the core.
#include <memory>
#include <mpv/client.h>

class MpvHandle {
public:
    explicit MpvHandle(mpv_handle *mpv)
        : m_mpv(mpv)
    {
    }
    ~MpvHandle()
    {
        if (m_mpv)
            mpv_terminate_destroy(m_mpv);
    }
    MpvHandle(const MpvHandle &) = delete;
    MpvHandle &operator=(const MpvHandle &) = delete;

    mpv_handle *get() const { return m_mpv; }

private:
    mpv_handle *m_mpv;
};

using MpvHandlePtr = std::shared_ptr<MpvHandle>;

// Engine property and option names, in one place.
namespace MpvProp {
inline constexpr char kCache[] = "cache";
inline constexpr char kCacheSecs[] = "cache-secs";
inline constexpr char kDemuxerDonateBuffer[] = "demuxer-donate-buffer";
inline constexpr char kForceSeekable[] = "force-seekable";
inline constexpr char kDemuxerSeekableCache[] = "demuxer-seekable-cache";

inline constexpr char kTimePos[] = "time-pos";
inline constexpr char kDuration[] = "duration";
inline constexpr char kPause[] = "pause";
inline constexpr char kVolume[] = "volume";
inline constexpr char kMute[] = "mute";
inline constexpr char kTrackList[] = "track-list";
inline constexpr char kPausedForCache[] = "paused-for-cache";
inline constexpr char kEofReached[] = "eof-reached";
inline constexpr char kSid[] = "sid";
inline constexpr char kSlang[] = "slang";
inline constexpr char kCurrentSubId[] = "current-tracks/sub/id";
inline constexpr char kAid[] = "aid";
inline constexpr char kSpeed[] = "speed";
inline constexpr char kAudioPitchCorrection[] = "audio-pitch-correction";
inline constexpr char kSubAdd[] = "sub-add";
} // namespace MpvProp
