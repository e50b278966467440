/* Calls each library of the web build once for real, compiled by emcc and run under node by
 * scripts/check-web-deps: a header found or a library linked is not enough, the code must work
 * as wasm32. Prints one line per library and exits non-zero at the first one that fails.
 * The font is embedded at /font (any BDF or PCF font, gzip-packed or not). */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <mpg123.h>
#include <sndfile.h>
#include <zip.h>
#include <zlib.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Prints which library failed and what failed, then returns 1. Each check can therefore end with
   `return fail(...)`, and main stops at the first non-zero result. */
static int fail(const char *library, const char *what) {
  fprintf(stderr, "%s: %s\n", library, what);
  return 1;
}

/* Deflates a repetitive text and inflates it back. */
static int check_zlib(void) {
  unsigned char text[1000];
  /* The seven-character pattern fills all 1000 bytes: 142 whole repeats plus 6 characters. Level 9
     deflate should pack it well below a quarter of its size. */
  for (size_t i = 0; i < sizeof text; ++i) text[i] = (unsigned char)("torvel "[i % 7]);
  /* 1100 bytes is above compressBound(1000), which is 1000 + 13 = 1013. compress2 therefore never
     runs out of room, and poor compression is caught by the size test rather than by a
     Z_BUF_ERROR. */
  unsigned char packed[1100];
  uLongf packed_size = sizeof packed;
  if (compress2(packed, &packed_size, text, sizeof text, 9) != Z_OK) return fail("zlib", "compress2");
  /* The limit is 250 bytes (1000 / 4). */
  if (packed_size >= sizeof text / 4) return fail("zlib", "repetitive text did not shrink");
  unsigned char unpacked[1000];
  z_stream stream;
  /* Zeroing leaves zalloc, zfree and opaque null, which inflateInit takes as the default
     allocator. */
  memset(&stream, 0, sizeof stream);
  if (inflateInit(&stream) != Z_OK) return fail("zlib", "inflateInit");
  stream.next_in = packed;
  stream.avail_in = (uInt)packed_size;
  stream.next_out = unpacked;
  stream.avail_out = sizeof unpacked;
  /* The whole input and a 1000-byte output go into one Z_FINISH call. Z_STREAM_END, total_out of
     1000 and equal bytes together prove the round trip. The stream is ended before the test, so it
     is released on both paths. */
  int result = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  if (result != Z_STREAM_END || stream.total_out != sizeof text || memcmp(unpacked, text, sizeof text) != 0)
    return fail("zlib", "inflate did not give the text back");
  printf("zlib %s: %lu bytes deflated to %lu and inflated back\n", zlibVersion(),
         (unsigned long)sizeof text, (unsigned long)packed_size);
  return 0;
}

/* Opens the embedded bitmap font and renders a glyph with some pixels set. */
static int check_freetype(void) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return fail("freetype", "FT_Init_FreeType");
  FT_Face face;
  /* Face 0 of the font file embedded at /font. On failure the library is released before
     returning. */
  if (FT_New_Face(library, "/font", 0, &face) != 0) {
    FT_Done_FreeType(library);
    return fail("freetype", "FT_New_Face cannot open /font");
  }
  int failed = 0;
  /* Bitmap fonts have fixed strikes and no outline, so strike 0 must be selected before a glyph
     can load. FT_LOAD_RENDER then leaves the bitmap in face->glyph. */
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0)
    failed = fail("freetype", "the bitmap font has no size to select");
  else if (FT_Load_Char(face, 'A', FT_LOAD_RENDER) != 0)
    failed = fail("freetype", "FT_Load_Char 'A'");
  if (!failed) {
    const FT_Bitmap *bitmap = &face->glyph->bitmap;
    unsigned set = 0;
    for (unsigned row = 0; row < bitmap->rows; ++row)
      for (unsigned column = 0; column < bitmap->width; ++column) {
        /* Pitch is bytes per row and may be negative, so the offset is computed as a signed long. */
        const unsigned char *line = bitmap->buffer + (long)row * bitmap->pitch;
        /* MONO packs 8 pixels per byte, most significant bit first: column 10 is bit 7 - 2 = 5 of
           byte 1. Other modes use one byte per pixel and count it when non-zero. */
        set += bitmap->pixel_mode == FT_PIXEL_MODE_MONO ? (line[column / 8] >> (7 - column % 8)) & 1
                                                        : line[column] != 0;
      }
    if (set == 0)
      failed = fail("freetype", "the glyph 'A' has no pixel set");
    else
      printf("freetype: %s %s, 'A' is %ux%u with %u pixels set\n", face->family_name,
             face->style_name, bitmap->width, bitmap->rows, set);
  }
  /* Face first, then library, on every path after FT_New_Face succeeds. */
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return failed;
}

/* Makes a decoder and checks that the portable C decoder is the one built in. */
static int check_mpg123(void) {
  /* mpg123_init has to come before mpg123_new. */
  if (mpg123_init() != MPG123_OK) return fail("mpg123", "mpg123_init");
  int error = MPG123_OK;
  /* NULL asks for the default decoder. On failure, error holds the code that is turned into text. */
  mpg123_handle *decoder = mpg123_new(NULL, &error);
  if (decoder == NULL) return fail("mpg123", mpg123_plain_strerror(error));
  int failed = 0;
  /* The built-in decoders, ended by NULL. Only the first seven characters of the first entry are
     compared. */
  const char **decoders = mpg123_decoders();
  if (decoders[0] == NULL || strncmp(decoders[0], "generic", 7) != 0)
    failed = fail("mpg123", "the generic decoder is not built in");
  else
    printf("mpg123: decoder made, decoder %s\n", decoders[0]);
  /* The handle is deleted before mpg123_exit on both outcomes. */
  mpg123_delete(decoder);
  mpg123_exit();
  return failed;
}

/* A WAV file held in memory, read through sf_open_virtual. */
struct memory_file {
  const unsigned char *bytes;
  sf_count_t size;
  sf_count_t position;
};

static sf_count_t memory_size(void *user) { return ((struct memory_file *)user)->size; }

static sf_count_t memory_seek(sf_count_t offset, int whence, void *user) {
  struct memory_file *file = user;
  /* Picks the base from whence. A target outside 0..size returns -1 and leaves position unchanged.
     For example, SEEK_END with -8 on the 52-byte file gives 44. */
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->size;
  if (base + offset < 0 || base + offset > file->size) return -1;
  file->position = base + offset;
  return file->position;
}

static sf_count_t memory_read(void *out, sf_count_t count, void *user) {
  struct memory_file *file = user;
  /* Clamps the read to what remains, so a read at the end copies nothing and returns 0. */
  if (count > file->size - file->position) count = file->size - file->position;
  memcpy(out, file->bytes + file->position, (size_t)count);
  file->position += count;
  return count;
}

static sf_count_t memory_write(const void *in, sf_count_t count, void *user) {
  (void)in, (void)count, (void)user;
  /* The file is opened only for reading, so nothing is ever written. */
  return 0;
}

static sf_count_t memory_tell(void *user) { return ((struct memory_file *)user)->position; }

static void put_le(unsigned char *at, uint32_t value, int bytes) {
  /* Little-endian, low byte first: 44 over 4 bytes becomes 44, 0, 0, 0. */
  for (int i = 0; i < bytes; ++i) at[i] = (unsigned char)(value >> (8 * i));
}

static int check_sndfile(void) {
  /* Four mono 16-bit frames make 8 data bytes, so the file is 44 + 8 = 52 bytes. */
  enum { frames = 4, data_size = frames * 2 };
  const short samples[frames] = {0, 1000, -1000, 32767};
  unsigned char wav[44 + data_size];
  memcpy(wav, "RIFF", 4);
  /* The RIFF size counts everything after its own 8 bytes: 52 - 8 = 44 = 36 + 8. */
  put_le(wav + 4, 36 + data_size, 4);
  memcpy(wav + 8, "WAVEfmt ", 8);
  put_le(wav + 16, 16, 4);      /* size of the fmt chunk */
  put_le(wav + 20, 1, 2);       /* PCM */
  put_le(wav + 22, 1, 2);       /* mono */
  put_le(wav + 24, 22050, 4);   /* samples per second */
  /* 22050 frames per second times 2 bytes per frame. */
  put_le(wav + 28, 44100, 4);   /* bytes per second */
  put_le(wav + 32, 2, 2);       /* bytes per frame */
  put_le(wav + 34, 16, 2);      /* bits per sample */
  memcpy(wav + 36, "data", 4);
  put_le(wav + 40, data_size, 4);
  /* The uint16_t cast keeps the two's-complement bits, so the negative sample reads back
     unchanged. */
  for (int i = 0; i < frames; ++i) put_le(wav + 44 + 2 * i, (uint16_t)samples[i], 2);

  struct memory_file file = {wav, sizeof wav, 0};
  /* Positional order is length, seek, read, write, tell. */
  SF_VIRTUAL_IO io = {memory_size, memory_seek, memory_read, memory_write, memory_tell};
  SF_INFO info;
  /* When reading a WAV, libsndfile expects a zeroed SF_INFO and fills it in from the header. */
  memset(&info, 0, sizeof info);
  SNDFILE *sound = sf_open_virtual(&io, SFM_READ, &info, &file);
  /* With a NULL handle, sf_strerror reports the last failed open. */
  if (sound == NULL) return fail("sndfile", sf_strerror(NULL));
  short read[frames] = {0};
  sf_count_t count = sf_read_short(sound, read, frames);
  sf_close(sound);
  /* info and read were filled before sf_close, so they stay valid. Frames must be 8 bytes / 2 = 4. */
  if (info.samplerate != 22050 || info.channels != 1 || info.frames != frames ||
      (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
    return fail("sndfile", "the WAV header was read wrong");
  if (count != frames || memcmp(read, samples, sizeof samples) != 0)
    return fail("sndfile", "the samples were read wrong");
  /* The library's own lists of formats: FLAC would mean an outside codec library slipped into
   * the build; the ADPCM variants of WAV are wanted and need no further library. */
  int found_flac = 0, found_adpcm = 0, count_formats = 0;
  /* A NULL handle asks about the library as a whole rather than one file. */
  sf_command(NULL, SFC_GET_FORMAT_MAJOR_COUNT, &count_formats, sizeof count_formats);
  for (int i = 0; i < count_formats; ++i) {
    /* On input, format carries the list index; sf_command replaces it with the format's id. */
    SF_FORMAT_INFO format = {.format = i};
    sf_command(NULL, SFC_GET_FORMAT_MAJOR, &format, sizeof format);
    found_flac |= format.format == SF_FORMAT_FLAC;
  }
  sf_command(NULL, SFC_GET_FORMAT_SUBTYPE_COUNT, &count_formats, sizeof count_formats);
  for (int i = 0; i < count_formats; ++i) {
    SF_FORMAT_INFO format = {.format = i};
    sf_command(NULL, SFC_GET_FORMAT_SUBTYPE, &format, sizeof format);
    /* Each ADPCM subtype adds 1, so the expected total is 2. */
    found_adpcm += format.format == SF_FORMAT_IMA_ADPCM || format.format == SF_FORMAT_MS_ADPCM;
  }
  if (found_flac) return fail("sndfile", "FLAC is built in, the codec libraries were meant to be off");
  if (found_adpcm != 2) return fail("sndfile", "an ADPCM variant of WAV is missing");
  printf("sndfile %s: WAV of %d frames at %d Hz read from memory, IMA and MS ADPCM known\n",
         sf_version_string(), (int)info.frames, info.samplerate);
  return 0;
}

/* Writes a zip with one deflated entry into a memory buffer, then opens that buffer again
 * through zip_source_buffer and zip_open_from_source and reads the entry back. */
static int check_libzip(void) {
  /* sizeof includes the terminating NUL, so the NUL is stored and compared too. */
  static const char text[] = "Torvel keeps its games in zip archives. Torvel keeps its games.";
  zip_error_t error;
  zip_error_init(&error);
  /* An empty, growable memory source. ZIP_TRUNCATE starts a new archive in it. */
  zip_source_t *target = zip_source_buffer_create(NULL, 0, 0, &error);
  zip_t *archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : NULL;
  if (archive == NULL) return fail("libzip", zip_error_strerror(&error));
  /* Adds a reference so that zip_close or zip_discard leaves target alive. It is freed on its own
     below. */
  zip_source_keep(target);
  /* The entry borrows the static text (freep 0), which outlives the archive. */
  zip_source_t *entry = zip_source_buffer(archive, text, sizeof text, 0);
  zip_int64_t index = entry ? zip_file_add(archive, "Map0001.lmu", entry, 0) : -1;
  /* zip_file_add takes the source only on success, so after a failure it is freed here. */
  if (index < 0) zip_source_free(entry);
  /* zip_close writes the finished archive into target. */
  if (index < 0 || zip_set_file_compression(archive, (zip_uint64_t)index, ZIP_CM_DEFLATE, 9) != 0 ||
      zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(target);
    return fail("libzip", "writing the archive into memory");
  }

  int failed = 0;
  zip_stat_t stat;
  void *bytes = NULL;
  zip_int64_t size = 0;
  /* Reopens target to copy out the bytes just written. stat.size is the archive's length. */
  if (zip_source_stat(target, &stat) != 0 || zip_source_open(target) != 0)
    failed = fail("libzip", "the written archive cannot be read");
  else {
    size = (zip_int64_t)stat.size;
    bytes = malloc((size_t)size);
    /* One read must return the whole archive; a short read counts as a failure. */
    if (bytes == NULL || zip_source_read(target, bytes, (zip_uint64_t)size) != size)
      failed = fail("libzip", "reading the written archive");
    zip_source_close(target);
  }
  /* Drops the last reference to target; from here on, bytes holds the archive. */
  zip_source_free(target);
  if (failed) {
    free(bytes);
    return failed;
  }

  /* freep 0 leaves bytes owned by this function, so it is freed only after the archive that reads
     it. */
  zip_source_t *source = zip_source_buffer_create(bytes, (zip_uint64_t)size, 0, &error);
  archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : NULL;
  if (archive == NULL) {
    zip_source_free(source);
    free(bytes);
    return fail("libzip", zip_error_strerror(&error));
  }
  char read[sizeof text] = {0};
  zip_file_t *file = zip_fopen(archive, "Map0001.lmu", 0);
  zip_stat_t entry_stat;
  /* The entry must give back exactly sizeof text bytes, NUL included. */
  if (file == NULL || zip_fread(file, read, sizeof read) != (zip_int64_t)sizeof text ||
      memcmp(read, text, sizeof text) != 0)
    failed = fail("libzip", "the entry read back differs");
  else if (zip_stat(archive, "Map0001.lmu", 0, &entry_stat) != 0 || entry_stat.comp_method != ZIP_CM_DEFLATE)
    failed = fail("libzip", "the entry is not deflated");
  else
    printf("libzip %s: archive of %ld bytes made in memory, deflated entry read back\n",
           zip_libzip_version(), (long)size);
  /* The file closes before its archive, and bytes is freed last. */
  if (file) zip_fclose(file);
  zip_discard(archive);
  free(bytes);
  return failed;
}

int main(void) {
  /* Run in this order. A failure prints its own line to stderr and exits 1, after the lines of the
     checks that passed. */
  int (*const checks[])(void) = {check_zlib, check_freetype, check_mpg123, check_sndfile, check_libzip};
  for (size_t i = 0; i < sizeof checks / sizeof checks[0]; ++i)
    if (checks[i]() != 0) return 1;
  puts("all web libraries work");
  return 0;
}
