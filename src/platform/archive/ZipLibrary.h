#pragma once
// libzip, opened when the first archive is read. Most runs read none, and libzip brings OpenSSL's
// libcrypto (for encrypted archives) with it: mapped at start-up, the two cost more than a
// megabyte of every run's memory. The player is built with libzip's header but not linked with
// the library: its functions are looked up by name in the version the header describes.

#include <zip.h>

#include <string>

namespace platform {

// Each function of libzip the archive reader calls.
// clang-format off
#define TORVEL_ZIP_FUNCTIONS(F)                                                                     \
  F(zip_discard) F(zip_error_clear) F(zip_error_code_zip) F(zip_error_fini) F(zip_error_init)        \
  F(zip_error_strerror) F(zip_fclose) F(zip_file_get_error) F(zip_fopen_index) F(zip_fread)           \
  F(zip_get_error) F(zip_get_name) F(zip_get_num_entries) F(zip_open_from_source)                     \
  F(zip_source_buffer_create) F(zip_source_free) F(zip_source_function_create) F(zip_stat_index)
// clang-format on

struct ZipApi {
#define TORVEL_ZIP_POINTER(name) decltype(&::name) name = nullptr;
  TORVEL_ZIP_FUNCTIONS(TORVEL_ZIP_POINTER)
#undef TORVEL_ZIP_POINTER
};

// The file name of the library version the player was built against ("libzip.so.4").
const char* BuiltZipSoname();

// Opens the library named and looks up every function. On failure returns false and says in
// `whyNot` what is missing and what to install.
bool LoadZipLibraryFrom(const std::string& soname, ZipApi& api, std::string& whyNot);

// The functions of the built-against library, loaded on the first call; nullptr (and, if asked,
// the reason in `whyNot`) when it cannot be. Later calls answer at once with the first result.
const ZipApi* LoadZipLibrary(std::string* whyNot = nullptr);

}  // namespace platform
