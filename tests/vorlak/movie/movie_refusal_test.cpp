/** @file movie_refusal_test.cpp Damaged and unusable films are refused with the right code and leave the movie closed. */
#include <functional>
#include <stdexcept>

#include "film_fixture.h"
#include "plat/window.h"
#include "riff_tree.h"
#include "vorlak/movie/movie.h"

namespace {

using film_test::riff_node;

// Takes a well-formed film apart into a tree of RIFF chunks, spoils one thing in it, writes it
// back and checks the code that opening it returns. Helpers reach the header chunks of a given
// stream, so a case can patch a field by its byte offset or change a chunk's length. Separate
// tests cover paths that lead to no film and the table of attached movies, which is shared by the
// whole process. That table test needs a window but no film, so it does without this fixture.
class movie_refusal : public film_test::film_folder {};

/// The good film every case starts from: run-length video with sound.
riff_node good_film() {
    // Sound is on so that the tree has two streams, video as 0 and audio as 1, which the cases
    // rely on when they pick a stream by number.
    datagen::avi_layout layout;
    layout.width = 32;
    layout.height = 24;
    layout.with_sound = true;
    layout.key_interval = 3;
    const std::string bytes = film_test::test_film(layout, 8);
    return film_test::parse_riff(bytes, 0, bytes.size()).front();
}

// Returns a reference into the tree, so edits made through it, or through the two helpers below,
// end up in the written file.
riff_node& stream_list(riff_node& f, int n) {
    riff_node* hdrl = f.find("LIST", "hdrl");
    // Counts stream lists only: the && chain reaches seen++ just for a matching child, so other
    // chunks in the header list do not shift n.
    int seen = 0;
    for (riff_node& c : hdrl->children)
        if (c.id == "LIST" && c.type == "strl" && seen++ == n) return c;
    throw std::runtime_error("no such stream");
}
std::string& strh(riff_node& f, int n) { return stream_list(f, n).find("strh")->data; }
std::string& strf(riff_node& f, int n) { return stream_list(f, n).find("strf")->data; }

TEST_F(movie_refusal, damaged_files_are_refused) {
    // The two edits act at different stages. `damage` changes the tree before it is written, while
    // `cut` shortens the finished bytes and leaves the sizes already stored in them untouched, so
    // they promise more than the file holds.
    struct refusal {
        const char* name;
        std::function<void(riff_node&)> damage;
        std::function<void(std::string&)> cut;  // applied to the written bytes
        vorlak::result expected;
    };
    // Offsets follow the AVI structures: 24 in avih is the stream count, 20 and 24 in strh are
    // scale and rate, 4 in the video strf is the width. Index entries are 16 bytes, so 16 + 8 and
    // 16 + 12 are the offset and size of the second entry. Lengths miss the usual structure from
    // both sides: a video format with 256 colours takes 40 + 256 * 4 = 1064 bytes, so 1100 is too
    // long and 30 too short. The undamaged first case shows that the later refusals come from the
    // damage.
    const refusal cases[] = {
        {"the good film opens", [](riff_node&) {}, nullptr, vorlak::OK},
        {"three streams", [](riff_node& f) { film_test::put_le32(f.find("avih")->data, 24, 3); }, nullptr, vorlak::LIBERR_GENERAL},
        {"no streams", [](riff_node& f) { film_test::put_le32(f.find("avih")->data, 24, 0); }, nullptr, vorlak::INVALID_PARAM},
        {"main header of 40 bytes", [](riff_node& f) { f.find("avih")->data.resize(40); }, nullptr, vorlak::INVALID_PARAM},
        {"stream header of 72 bytes", [](riff_node& f) { strh(f, 0).resize(72, '\0'); }, nullptr, vorlak::INVALID_PARAM},
        {"stream header of 40 bytes", [](riff_node& f) { strh(f, 0).resize(40); }, nullptr, vorlak::INVALID_PARAM},
        {"video format of 1100 bytes", [](riff_node& f) { strf(f, 0).resize(1100, '\0'); }, nullptr, vorlak::INVALID_PARAM},
        {"video format of 30 bytes", [](riff_node& f) { strf(f, 0).resize(30); }, nullptr, vorlak::INVALID_PARAM},
        {"audio format of 20 bytes", [](riff_node& f) { strf(f, 1).resize(20, '\0'); }, nullptr, vorlak::INVALID_PARAM},
        {"video scale 0", [](riff_node& f) { film_test::put_le32(strh(f, 0), 20, 0); }, nullptr, vorlak::INVALID_PARAM},
        {"video rate 0", [](riff_node& f) { film_test::put_le32(strh(f, 0), 24, 0); }, nullptr, vorlak::INVALID_PARAM},
        {"picture width 0", [](riff_node& f) { film_test::put_le32(strf(f, 0), 4, 0); }, nullptr, vorlak::INVALID_PARAM},
        {"no video stream", [](riff_node& f) { strh(f, 0).replace(0, 4, "txts"); }, nullptr, vorlak::INVALID_PARAM},
        {"not a film", [](riff_node& f) { f.type = "WAVE"; }, nullptr, vorlak::INVALID_PARAM},
        {"no movie list", [](riff_node& f) { f.find("LIST", "movi")->type = "junk"; }, nullptr, vorlak::INVALID_PARAM},
        {"no index", [](riff_node& f) { f.find("idx1")->id = "junk"; }, nullptr, vorlak::LIBERR_GENERAL},
        {"index entry beyond the file",
         [](riff_node& f) { film_test::put_le32(f.find("idx1")->data, 16 + 8, 0x7FFFFF00); }, nullptr, vorlak::INVALID_PARAM},
        {"index size beyond the file",
         [](riff_node& f) { film_test::put_le32(f.find("idx1")->data, 16 + 12, 0x10000000); }, nullptr, vorlak::INVALID_PARAM},
        {"index without video entries", [](riff_node& f) { f.find("idx1")->data.clear(); }, nullptr, vorlak::INVALID_PARAM},
        {"stream header larger than its list", [](riff_node& f) { stream_list(f, 0).find("strh")->size_claim = 5000; },
         nullptr, vorlak::INVALID_PARAM},
        {"index larger than the file", [](riff_node& f) { f.find("idx1")->size_claim = 0x7FFFFFF0; }, nullptr,
         vorlak::INVALID_PARAM},
        {"file cut in the movie data", [](riff_node&) {}, [](std::string& b) { b.resize(b.size() * 6 / 10); },
         vorlak::INVALID_PARAM},
        {"file cut in the headers", [](riff_node&) {}, [](std::string& b) { b.resize(100); }, vorlak::INVALID_PARAM},
        {"empty file", [](riff_node&) {}, [](std::string& b) { b.clear(); }, vorlak::INVALID_PARAM},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case because `damage` edits the tree in place.
        riff_node f = good_film();
        c.damage(f);
        std::string bytes = film_test::write_riff(f);
        // A nullptr in the table becomes an empty std::function, and calling that would throw.
        if (c.cut) c.cut(bytes);
        const std::string path = write("case.avi", bytes);
        vorlak::movie m;
        EXPECT_EQ(m.open(path.c_str()), c.expected);
        EXPECT_EQ(m.is_open(), c.expected == vorlak::OK);
        // A refused film must leave nothing behind from the headers read before the fault was
        // found.
        if (c.expected != vorlak::OK) {
            EXPECT_EQ(m.play(), vorlak::NOT_INITED);
            EXPECT_EQ(m.frame_count(), 0);
        }
    }
}

TEST_F(movie_refusal, missing_and_null_paths) {
    vorlak::movie m;
    EXPECT_EQ(m.open((dir_ / "absent.avi").string().c_str()), vorlak::FILE_NOT_FOUND);
    EXPECT_EQ(m.open(nullptr), vorlak::NULL_ARGUMENT);
    // Both opens above failed, so the movie still has no film to seek in.
    EXPECT_EQ(m.seek(0), vorlak::NOT_INITED);
    EXPECT_EQ(m.attach(0, 0, 0, 0), vorlak::NULL_ARGUMENT);
    // The attach without a window must not have taken a table entry.
    EXPECT_EQ(vorlak::registered_movie_count(), 0);
}

}  // namespace

namespace {

TEST(movie_table, an_eleventh_movie_stays_unregistered_and_reset_unregisters) {
    ASSERT_EQ(plat::register_class("movie table test", plat::default_window_proc, 0), 0);
    const plat::hwnd w = plat::create_window("movie table test", "", plat::WS_POPUP, 0, 0, 8, 8, 0);
    {
        // One movie more than the table holds. The inner scope destroys them all before the window
        // they are attached to.
        vorlak::movie movies[vorlak::MOVIE_TABLE_SIZE + 1];
        for (int i = 0; i < vorlak::MOVIE_TABLE_SIZE; ++i) EXPECT_EQ(movies[i].attach(0, 0, w, 0), vorlak::OK);
        EXPECT_EQ(vorlak::registered_movie_count(), vorlak::MOVIE_TABLE_SIZE);
        EXPECT_EQ(movies[vorlak::MOVIE_TABLE_SIZE].attach(0, 0, w, 0), vorlak::LIBERR_GENERAL);
        EXPECT_EQ(vorlak::registered_movie_count(), vorlak::MOVIE_TABLE_SIZE);
        // Attaching again re-registers in place of the old entry; reset removes it.
        EXPECT_EQ(movies[3].attach(0, 0, w, 0), vorlak::OK);
        EXPECT_EQ(vorlak::registered_movie_count(), vorlak::MOVIE_TABLE_SIZE);
        movies[3].reset();
        // The repeated reset must not remove another movie's entry: the count drops by one, not
        // two.
        movies[3].reset();
        EXPECT_EQ(vorlak::registered_movie_count(), vorlak::MOVIE_TABLE_SIZE - 1);
        // The pumps' service steps every registered movie; none is open, so nothing happens.
        vorlak::service_registered_movies();
    }
    // The movies were not reset by hand, apart from one, so their destructors must have emptied
    // the table.
    EXPECT_EQ(vorlak::registered_movie_count(), 0);
    plat::destroy_window(w);
    plat::unregister_class("movie table test");
}

}  // namespace
