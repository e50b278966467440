#pragma once
// Writes zip archives for tests with libzip's writer: names stored as the bytes given (or marked
// UTF-8), each member stored, deflated or encrypted as asked.

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <vector>

struct NewMember {
  std::string name;
  std::string bytes;
  zip_int32_t method = ZIP_CM_DEFLATE;
  zip_flags_t nameEncoding = ZIP_FL_ENC_CP437;  // stored as the bytes given, not marked UTF-8
  bool encrypted = false;
};

// Writes an archive of `members` to `path`.
inline void WriteArchive(const std::string& path, const std::vector<NewMember>& members) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const NewMember& m : members) {
    zip_int64_t index;
    if (!m.name.empty() && m.name.back() == '/') {
      index = zip_dir_add(archive, m.name.c_str(), m.nameEncoding);
    } else {
      zip_source_t* source = zip_source_buffer(archive, m.bytes.data(), m.bytes.size(), 0);
      index = zip_file_add(archive, m.name.c_str(), source, m.nameEncoding);
      ASSERT_GE(index, 0) << m.name;
      ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), m.method, 0), 0);
      if (m.encrypted) {
        ASSERT_EQ(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret"), 0);
      }
    }
    ASSERT_GE(index, 0) << m.name;
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}
