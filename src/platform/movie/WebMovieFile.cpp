// Movies in the web build: the page has no movie decoder, so opening one fails the way a movie
// the game cannot play fails on the desktop, and the game shows its movie message.
#include "platform/movie/MovieFile.h"

namespace platform {

namespace {
constexpr const char* kNoMoviesInPage = "Movies are played by the desktop player only, not in the browser.";
}

struct MovieFile::State {};

MovieFile::MovieFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieFile::~MovieFile() = default;

std::unique_ptr<MovieFile> MovieFile::OpenFile(const std::string&, int, int, MovieSound) {
  throw EMovieError(EMovieError::kUnreadable, kNoMoviesInPage);
}
std::unique_ptr<MovieFile> MovieFile::OpenBytes(std::vector<uint8_t>, int, int, MovieSound) {
  throw EMovieError(EMovieError::kUnreadable, kNoMoviesInPage);
}

// Never reached: no MovieFile is made in the page.
int MovieFile::Width() const { return 0; }
int MovieFile::Height() const { return 0; }
bool MovieFile::HasPicture() const { return false; }
bool MovieFile::HasSound() const { return false; }
bool MovieFile::AdvanceTo(double) { return false; }
const uint16_t* MovieFile::Picture() const { return nullptr; }
bool MovieFile::EndedAt(double) const { return true; }
double MovieFile::DecodedUntil() const { return 0; }
std::unique_ptr<StreamSource> MovieFile::TakeSoundSource() { return nullptr; }

}  // namespace platform
