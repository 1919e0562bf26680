/** @file startup_images.cpp Cuts the check box, choice and connect images from "vorlak.pcx". */
#include "vorlak/window/startup_images.h"

#include "vorlak/graphics/surface.h"

namespace vorlak {

sprite checkbox_box_image;
sprite checkbox_mark_image;
sprite choice_off_image;
sprite choice_on_image;
sprite connect_icon;

namespace {

result load_library_picture(surface& work) {
    const result made = work.create(32, 32);
    if (made != OK) return made;
    return work.load_picture(LIBRARY_PICTURE, nullptr, LIBRARY_PICTURE_FIRST_COLOUR, LIBRARY_PICTURE_COLOURS);
}

/// Cuts two 32 x 32 images side by side; on failure both are left empty.
result cut_pair(sprite& left, int32_t left_x, sprite& right, int32_t right_x, int32_t y) {
    left.release();
    right.release();
    surface work;
    const result loaded = load_library_picture(work);
    if (loaded != OK) return loaded;
    result cut = left.cut(&work, UNTRIMMED_IMAGE_KEY, left_x, y, 32, 32, nullptr);
    if (cut == OK) cut = right.cut(&work, UNTRIMMED_IMAGE_KEY, right_x, y, 32, 32, nullptr);
    if (cut != OK) {
        left.release();
        right.release();
    }
    return cut;
}

}  // namespace

result load_checkbox_images() { return cut_pair(checkbox_box_image, 1, checkbox_mark_image, 34, 68); }

void free_checkbox_images() {
    checkbox_box_image.release();
    checkbox_mark_image.release();
}

result load_choice_images() { return cut_pair(choice_off_image, 1, choice_on_image, 34, 35); }

void free_choice_images() {
    choice_off_image.release();
    choice_on_image.release();
}

result load_connect_icons() {
    surface work;
    if (load_library_picture(work) == OK) return connect_icon.cut(&work, LIBRARY_IMAGE_KEY, 1, 18, 16, 16, nullptr);
    // Without the picture the lists still need an icon of the right size; one that shows nothing.
    const result made = connect_icon.make_placeholder(16, 16, LIBRARY_IMAGE_KEY);
    if (made != OK) return made;
    return connect_icon.recolour(SHADOW_COLOUR, LIBRARY_IMAGE_KEY);
}

void free_connect_icons() { connect_icon.release(); }

}  // namespace vorlak
