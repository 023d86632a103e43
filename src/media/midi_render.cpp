/*
 * Turns a MIDI file into a wave file by running it through one shared FluidSynth synthesiser
 * faster than it would be heard. RenderMidiFile reads the file, has RenderMidi produce interleaved
 * stereo samples, wraps them with WaveFile and stores the result in a temporary folder under a
 * name made from the file's digest. The synthesiser is built on first use and then shared, so
 * renders are serialised by a mutex. Failures come back as an empty optional or an empty path, the
 * latter with an error text.
 */
#include "media/midi_render.h"

#include "platform/atomic_file.h"
#include "platform/read_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <fluidsynth.h>
#include <memory>
#include <mutex>

namespace quarvel::media {

namespace {

// A MIDI file larger than this is not a tune a publication plays.
constexpr std::size_t kMaxMidiBytes = 16 * 1024 * 1024;
// Samples rendered per call (one block of the synthesiser's output).
constexpr int kBlockFrames = 4096;

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* p) const { delete_fluid_player(p); }
};

// Takes the place of FluidSynth's log output, so its messages go nowhere.
void Quiet(int, const char*, void*) {}

// One synthesiser with the bank loaded, kept for the run: loading the bank
// costs far more than rendering a tune.
struct Synth {
    // Declared before the synthesiser so that it is destroyed after it: members go in reverse
    // order, and FluidSynth needs the settings for as long as the synthesiser exists.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings;
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
};

// The first call decides for the whole run. When there is no bank, or it fails to load, `shared`
// stays null and later calls return null without another try.
Synth* TheSynth() {
    static std::once_flag once;
    static std::unique_ptr<Synth> shared;
    std::call_once(once, [] {
        const std::filesystem::path bank = SoundFontPath();
        if (bank.empty()) {
            return;
        }
        // Every log level is silenced before the first settings object is made, so that start-up
        // and bank loading are covered too.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
            fluid_set_log_function(level, Quiet, nullptr);
        }
        auto synth = std::make_unique<Synth>();
        synth->settings.reset(new_fluid_settings());
        fluid_settings_setnum(synth->settings.get(), "synth.sample-rate", kMidiSampleRate);
        fluid_settings_setint(synth->settings.get(), "player.reset-synth", 1);
        // The player's clock advances with the samples rendered instead of with real time. Without
        // this the loop in RenderMidi could not run ahead of the wall clock.
        fluid_settings_setstr(synth->settings.get(), "player.timing-source", "sample");
        fluid_settings_setint(synth->settings.get(), "synth.lock-memory", 0);
        synth->synth.reset(new_fluid_synth(synth->settings.get()));
        if (synth->synth == nullptr ||
            fluid_synth_sfload(synth->synth.get(), bank.string().c_str(), 1) == FLUID_FAILED) {
            return;
        }
        shared = std::move(synth);
    });
    return shared.get();
}

// Appends the low `bytes` bytes of `value`, lowest first, whatever the host's byte order. 44100 is
// 0xAC44, so four bytes give 44 AC 00 00. `bytes` must not exceed 4, the width of `value`.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// One folder for the run, made on the first call and removed with its contents when the static
// object is destroyed at exit. The path is empty when the folder could not be made.
std::filesystem::path RenderFolder() {
    static QTemporaryDir folder(QDir::tempPath() + "/quarvel-midi-XXXXXX");
    return folder.isValid() ? std::filesystem::path(folder.path().toStdString())
                            : std::filesystem::path();
}

} // namespace

std::filesystem::path SoundFontPath() {
    // A chosen bank that does not exist gives an empty path, with no fall back to the system
    // banks. An empty variable counts as unset.
    if (const char* chosen = std::getenv("QUARVEL_SOUNDFONT"); chosen != nullptr && *chosen) {
        return std::filesystem::exists(chosen) ? std::filesystem::path(chosen)
                                               : std::filesystem::path();
    }
    for (const char* path :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/soundfonts/default.sf2"}) {
        if (std::filesystem::exists(path)) {
            return path;
        }
    }
    return {};
}

std::optional<std::vector<std::int16_t>> RenderMidi(std::span<const std::uint8_t> midi,
                                                    double maxSeconds) {
    // "MThd" opens every standard MIDI file; RIFF RMID files wrap one.
    if (midi.size() < 14) {
        // Fourteen bytes is the length of the header chunk alone: a 4-byte tag, a 4-byte length
        // and 6 bytes of data.
        return std::nullopt;
    }
    Synth* shared = TheSynth();
    if (shared == nullptr) {
        return std::nullopt;
    }
    static std::mutex renderMutex; // one synthesiser, one render at a time
    const std::lock_guard lock(renderMutex);
    // Clears notes and controller settings that the previous tune left in the shared synthesiser.
    fluid_synth_system_reset(shared->synth.get());
    // Declared after the lock, so the player is deleted while the lock is still held and the next
    // render cannot overlap it.
    std::unique_ptr<fluid_player_t, PlayerDeleter> player(new_fluid_player(shared->synth.get()));
    if (player == nullptr ||
        fluid_player_add_mem(player.get(), midi.data(), midi.size()) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK) {
        return std::nullopt;
    }
    std::vector<std::int16_t> samples;
    const auto maxFrames = static_cast<std::size_t>(maxSeconds * kMidiSampleRate);
    std::vector<std::int16_t> block(2 * kBlockFrames);
    // The limit is tested before each block, so the result may pass it by less than one block: one
    // second is 44100 frames, and 11 blocks give 45056.
    while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING &&
           samples.size() / 2 < maxFrames) {
        // Both channels go into the same buffer: left from index 0 and right from index 1, each in
        // steps of 2, which interleaves them.
        if (fluid_synth_write_s16(shared->synth.get(), kBlockFrames, block.data(), 0, 2,
                                  block.data(), 1, 2) != FLUID_OK) {
            // What has been rendered so far is kept and returned.
            break;
        }
        samples.insert(samples.end(), block.begin(), block.end());
    }
    fluid_player_stop(player.get());
    // Bad data shows up only here, since adding it from memory does not parse it: a tune without
    // any ticks is refused even though blocks of silence may have been rendered.
    if (fluid_player_get_total_ticks(player.get()) <= 0 || samples.empty()) {
        return std::nullopt;
    }
    return samples;
}

std::vector<std::uint8_t> WaveFile(std::span<const std::int16_t> samples, int sampleRate,
                                   int channels) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 44 header bytes less 8 is 36. One stereo frame has
    // 4 data bytes, so the field holds 40 and the file is 48 bytes long.
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
    PutLe(out, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (const std::int16_t sample : samples) {
        PutLe(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

std::filesystem::path RenderMidiFile(const std::filesystem::path& midi, std::string& error) {
    const platform::FileRead read = platform::ReadFile(midi, kMaxMidiBytes);
    if (!read.ok()) {
        error = "MCIERR_FILE_NOT_FOUND The specified file cannot be read.";
        return {};
    }
    // Asked separately because RenderMidi returns nothing both for a missing bank and for a bad
    // file, and the two need different messages.
    if (SoundFontPath().empty()) {
        error = "MCIERR_SEQ_NOSOUNDFONT No General MIDI sound bank is installed.";
        return {};
    }
    const auto samples = RenderMidi(read.data());
    const std::filesystem::path folder = RenderFolder();
    if (!samples || folder.empty()) {
        error = "MCIERR_INVALID_FILE The file is not a MIDI file this device can play.";
        return {};
    }
    // Named after the tune's bytes: the same tune renders once a run.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(read.bytes.data(), read.bytes.size()),
                                 QCryptographicHash::Sha1)
            .toHex();
    const std::filesystem::path wave = folder / (digest.toStdString() + ".wav");
    if (!std::filesystem::exists(wave)) {
        const std::vector<std::uint8_t> bytes = WaveFile(*samples, kMidiSampleRate, 2);
        if (platform::WriteFileAtomically(
                wave,
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) != 0) {
            error = "MCIERR_OUT_OF_MEMORY The MIDI sound could not be written.";
            return {};
        }
    }
    return wave;
}

} // namespace quarvel::media
