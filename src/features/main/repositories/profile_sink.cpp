#include "features/main/repositories/profile_sink.h"

namespace {
// A plain pointer on purpose: the program's receiver lives in a static that
// may be destroyed after this one, and its destructor still reads it.
ProfileSink *&currentSink()
{
    static ProfileSink *sink = nullptr;
    return sink;
}
} // namespace

ProfileSink::ProfileSink()
{
    currentSink() = this;
}

ProfileSink::~ProfileSink()
{
    if (currentSink() == this)
        currentSink() = nullptr;
}

ProfileSink *ProfileSink::current()
{
    return currentSink();
}
