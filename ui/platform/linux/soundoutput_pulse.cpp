// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/soundoutput.h"

#include <QByteArray>

#include <pulse/simple.h>

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>

namespace ui {

namespace {

// The most the server is given ahead of the speaker; the game's sounds are shorter.
constexpr pa_usec_t MaxAheadUs = 4 * 1000 * 1000;

// The sound server's client library, opened by the sound thread when the first sound plays: the game's
// start does not wait for it and its dozen libraries. Without it the sounds are silent.
struct PulseLibrary {
    decltype(&pa_simple_new) open = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_flush) flush = nullptr;
    decltype(&pa_simple_free) close = nullptr;

    static const PulseLibrary *load() {
        static const PulseLibrary library = [] {
            PulseLibrary l;
            // Kept loaded for the rest of the run.
            void *handle = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                return l;
            l.open = reinterpret_cast<decltype(&pa_simple_new)>(dlsym(handle, "pa_simple_new"));
            l.write = reinterpret_cast<decltype(&pa_simple_write)>(dlsym(handle, "pa_simple_write"));
            l.drain = reinterpret_cast<decltype(&pa_simple_drain)>(dlsym(handle, "pa_simple_drain"));
            l.flush = reinterpret_cast<decltype(&pa_simple_flush)>(dlsym(handle, "pa_simple_flush"));
            l.close = reinterpret_cast<decltype(&pa_simple_free)>(dlsym(handle, "pa_simple_free"));
            return l;
        }();
        const bool complete =
            library.open && library.write && library.drain && library.flush && library.close;
        return complete ? &library : nullptr;
    }
};

pa_usec_t durationUs(qint64 bytes, const pa_sample_spec &sampleFormat) {
    return pa_usec_t(bytes) / (2u * sampleFormat.channels) * 1000000u / sampleFormat.rate;
}

qint64 bytesFor(pa_usec_t us, const pa_sample_spec &sampleFormat) {
    return qint64(us * sampleFormat.rate / 1000000u) * 2 * sampleFormat.channels;
}

struct Request {
    PcmSound sound;
    QByteArray name;
};

// What the game and the playing thread share. Held by both, so a thread that outlives the player (a
// server that stopped answering) never touches freed memory.
struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Request> next;
    quint64 generation = 0; // bumped by every new sound and every stop
    bool quit = false;
    bool finished = false;
    bool streaming = false; // a stream is open: the sound is being handed to the server or played
    std::condition_variable done;

    bool superseded(quint64 mine) {
        std::lock_guard<std::mutex> lock(mutex);
        return quit || generation != mine;
    }

    // Sleeps for at most `us`, waking early for a new sound or a stop; says whether one came.
    bool sleepUnlessSuperseded(quint64 mine, pa_usec_t us) {
        std::unique_lock<std::mutex> lock(mutex);
        return wake.wait_for(lock, std::chrono::microseconds(us), [&] { return quit || generation != mine; });
    }
};

void setStreaming(Shared &shared, bool on) {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.streaming = on;
}

void playOne(Shared &shared, const Request &request, quint64 generation) {
    const PulseLibrary *pa = PulseLibrary::load();
    if (!pa)
        return;
    const QByteArray &samples = request.sound.samples;
    const int frame = request.sound.frameBytes();
    pa_sample_spec sampleFormat{};
    sampleFormat.format = PA_SAMPLE_S16LE;
    sampleFormat.rate = request.sound.sampleRate;
    sampleFormat.channels = quint8(request.sound.channels);
    // The whole of a short sound goes to the server at once, so no write ever waits for it and a new
    // sound can cut this one off at any moment; a long file goes in pieces of that size.
    const qint64 piece = qMin<qint64>(samples.size(), bytesFor(MaxAheadUs, sampleFormat) / frame * frame);
    pa_buffer_attr attr{};
    attr.maxlength = quint32(-1);
    attr.tlength = quint32(piece);
    attr.prebuf = quint32(-1);
    attr.minreq = quint32(-1);
    attr.fragsize = quint32(-1);
    int error = 0;
    pa_simple *stream = pa->open(nullptr, "Zapomnik", PA_STREAM_PLAYBACK, nullptr, request.name.constData(),
                                 &sampleFormat, nullptr, &attr, &error);
    if (!stream)
        return; // no server, or it refused: the sounds are silent
    setStreaming(shared, true);
    bool cut = false;
    for (qint64 at = 0; at < samples.size() && !cut; at += piece) {
        if ((cut = shared.superseded(generation)))
            break;
        if (pa->write(stream, samples.constData() + at, size_t(qMin(piece, samples.size() - at)), &error) <
            0) {
            pa->close(stream); // the server went away
            setStreaming(shared, false);
            return;
        }
    }
    // Wait for the end where a new sound can interrupt the wait, then for the little that the server
    // still holds. The last piece lasts as long as its frames at the sound's rate.
    if (!cut && !samples.isEmpty()) {
        const qint64 lastPiece = samples.size() - (samples.size() - 1) / piece * piece;
        cut = shared.sleepUnlessSuperseded(generation, durationUs(lastPiece, sampleFormat));
    }
    if (cut)
        pa->flush(stream, &error);
    else
        pa->drain(stream, &error);
    pa->close(stream);
    setStreaming(shared, false);
}

void run(const std::shared_ptr<Shared> &shared) {
    pthread_setname_np(pthread_self(), "zapomnik-sound");
    for (;;) {
        Request request;
        quint64 generation = 0;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->quit || shared->next; });
            if (shared->quit)
                break;
            request = std::move(*shared->next);
            shared->next.reset();
            generation = shared->generation;
        }
        playOne(*shared, request, generation);
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->finished = true;
    shared->done.notify_all();
}

// The one thread that talks to the sound server. It sleeps while no sound plays.
class PulseOutput final : public SoundOutput {
public:
    PulseOutput() : shared_(std::make_shared<Shared>()), thread_(run, shared_) {}

    ~PulseOutput() override {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->quit = true;
        shared_->next.reset();
        shared_->wake.notify_all();
        // A sound being cut off ends within a write, and a write waits until the server asks for the
        // samples: a server that stopped answering, or a sink that starts a new stream late, keeps the
        // thread longer, and the game must not wait for it to close. At the program's end a sound that
        // plays is given only a moment; a connection still being made is given its time, and ends on
        // its own when no server answers.
        const auto patience = brief_ && shared_->streaming ? EndPatience : std::chrono::milliseconds(2000);
        const bool ended = shared_->done.wait_for(lock, patience, [this] { return shared_->finished; });
        lock.unlock();
        if (ended)
            thread_.join();
        else
            thread_.detach();
    }

    void submit(PcmSound sound, const QByteArray &name) override {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->next = Request{std::move(sound), name};
        ++shared_->generation;
        shared_->wake.notify_all();
    }

    void stop() override {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->next.reset();
        ++shared_->generation;
    }

    void waitBrieflyAtEnd() override { brief_ = true; }

private:
    // After this long a playing sound is left to the process's end: the window has gone and the
    // settings are written.
    static constexpr std::chrono::milliseconds EndPatience{100};

    bool brief_ = false;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace

std::unique_ptr<SoundOutput> SoundOutput::create() {
    return std::make_unique<PulseOutput>();
}

} // namespace ui
