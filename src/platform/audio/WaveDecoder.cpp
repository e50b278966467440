/*
 * Decodes a wave file held in memory to interleaved 16-bit samples through libsndfile's virtual
 * I/O. The caller's span is wrapped in a read-only cursor whose callbacks libsndfile calls while
 * it parses and decodes. Frames are then pulled in fixed pieces until the library stops delivering
 * or a size bound taken from the input is reached.
 */
#include "platform/audio/WaveDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Read cursor over the caller's bytes, reached by every callback through libsndfile's user
// pointer; the span must stay valid until sf_close.
struct MemoryFile {
  std::span<const uint8_t> bytes;
  sf_count_t offset = 0;
};

sf_count_t Length(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }

// A target outside 0..size is clamped instead of failing, so a seek past the end lands on the end
// and the next Read returns 0.
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = sf_count_t(f->bytes.size());
  sf_count_t target = offset;
  if (whence == SEEK_CUR) target = f->offset + offset;
  if (whence == SEEK_END) target = size + offset;
  f->offset = std::clamp<sf_count_t>(target, 0, size);
  return f->offset;
}

// Copies only what lies between the cursor and the end; a negative count becomes 0.
sf_count_t Read(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, sf_count_t(f->bytes.size()) - f->offset);
  if (n > 0) std::memcpy(ptr, f->bytes.data() + f->offset, size_t(n));
  f->offset += n;
  return n;
}

// The file is opened for reading only, so writes report zero bytes.
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->offset; }

}  // namespace

PcmData DecodeWaveWithSndfile(std::span<const uint8_t> file) {
  MemoryFile memory{file};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (!sf) throw std::runtime_error(sf_strerror(nullptr));
  PcmData pcm;
  // Only mono or stereo is accepted; the handle is closed before throwing so it is not leaked.
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
    sf_close(sf);
    throw std::runtime_error("unsupported channel count or rate");
  }
  pcm.channels = info.channels;
  pcm.rate = info.samplerate;
  // Read piece by piece rather than trusting the declared frame count. ADPCM expands each
  // byte to at most four samples, which bounds the output of a file with lying sizes.
  const size_t limit = file.size() * 4 + 65536;
  constexpr sf_count_t Piece = 8192;
  std::vector<int16_t> piece(size_t(Piece) * pcm.channels);
  // The bound is checked before each piece, so output may pass it by up to one piece; a
  // 10,000-byte file gets a limit of 105,536 samples.
  while (pcm.samples.size() < limit) {
    const sf_count_t got = sf_readf_short(sf, piece.data(), Piece);
    if (got <= 0) break;
    // Only the frames actually read are copied, so a short last piece adds no stale samples.
    pcm.samples.insert(pcm.samples.end(), piece.begin(), piece.begin() + got * pcm.channels);
  }
  sf_close(sf);
  return pcm;
}

}  // namespace platform
