/*
 * Decodes PNG and JPEG data into 8-bit RGBA. loadImage reads the whole file and passes it to
 * decode, which chooses the decoder by the leading bytes, not by the file's extension. Both
 * decoders work on one Decoding, which holds the input, the output and the error text. An error
 * inside libpng or libjpeg jumps back into the decoder, which frees the library's state and
 * returns false; decode then empties the image.
 */
#include "png_jpeg_image_loader.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr std::size_t PNG_SIGNATURE_BYTES = 8;
// The JPEG start marker, FF D8, and the FF that opens the next marker.
constexpr uint8_t JPEG_START[] = {0xFF, 0xD8, 0xFF};
constexpr int RGBA = 4;
// Wider or taller than any texture a GL driver takes: a damaged header must not ask for gigabytes.
constexpr unsigned MAX_SIDE = 16384;

bool isPng(const std::vector<uint8_t>& bytes) {
    // The length is tested first, so a file shorter than the signature is not read past its end.
    return bytes.size() >= PNG_SIGNATURE_BYTES && png_sig_cmp(bytes.data(), 0, PNG_SIGNATURE_BYTES) == 0;
}

bool isJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= sizeof(JPEG_START) &&
           std::memcmp(bytes.data(), JPEG_START, sizeof(JPEG_START)) == 0;
}

// What a decoder fills. The decoders jump back from a library error with longjmp, so everything they
// build lives here, behind a pointer that does not change, never in their own frames.
struct Decoding {
    Decoding(const std::vector<uint8_t>& source, Image& image, std::string& reason)
        : bytes(source), out(image), error(reason) {}

    // The three references belong to the caller of decode and must outlive this object.
    const std::vector<uint8_t>& bytes;
    Image& out;
    std::string& error;
    // Never passes bytes.size(), so the subtraction in pngRead cannot wrap around.
    std::size_t readAt = 0;
    // Pointers into out.rgba, one a row; the pixel vector must not be resized once they are set.
    std::vector<png_bytep> rows;
    std::vector<uint8_t> scanline;
    jpeg_decompress_struct jpeg{};
    jpeg_error_mgr jpegErrors{};
    std::jmp_buf jump{};
    // Large enough for libjpeg's format_message, which may fill JMSG_LENGTH_MAX characters.
    char message[JMSG_LENGTH_MAX > 200 ? JMSG_LENGTH_MAX : 200] = {};
};

void pngRead(png_structp png, png_bytep into, png_size_t count) {
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    // png_error does not return. With 100 bytes, readAt 96 and a request for 8, only 4 are left,
    // so decoding ends here before the copy.
    if (decoding->bytes.size() - decoding->readAt < count) png_error(png, "the file ends early");
    std::memcpy(into, decoding->bytes.data() + decoding->readAt, count);
    decoding->readAt += count;
}

// libpng requires that an error handler does not return. The message is copied first, because
// decodePng needs it after the jump.
void pngError(png_structp png, png_const_charp message) {
    auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->message, sizeof(decoding->message), "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped, where libpng's default would print them; the picture still decodes.
void pngWarning(png_structp, png_const_charp) {}

bool decodePng(Decoding* decoding) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, decoding, pngError, pngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Covers both failed allocations, since info stays null when png is null; the destroy call
    // accepts a null png.
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        decoding->error = "out of memory";
        return false;
    }
    // An error in the calls below lands here. png and info are set before setjmp and not changed
    // until they are destroyed, so their values still hold after the jump.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        decoding->error = std::string("damaged PNG: ") + decoding->message;
        return false;
    }
    png_set_read_fn(png, decoding, pngRead);
    // A header with a larger side makes png_read_info fail, before any pixels are allocated.
    png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
    png_read_info(png, info);
    // Every layout becomes 8-bit RGBA: palettes and small greys widen, transparency keys become alpha,
    // 16-bit channels keep their high byte, opaque pictures get alpha 255.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Recomputes the row layout with the conversions above, so it must follow them and come before
    // the row size is checked.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The rows are laid out width * 4 bytes apart, 400 for 100 pixels. A different row size would
    // make libpng write across row borders.
    if (png_get_rowbytes(png, info) != std::size_t(width) * RGBA) png_error(png, "unexpected row layout");
    decoding->out.rgba.assign(std::size_t(width) * std::size_t(height) * RGBA, 0);
    decoding->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        decoding->rows[y] = decoding->out.rgba.data() + std::size_t(y) * std::size_t(width) * RGBA;
    png_read_image(png, decoding->rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still counts as damaged.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    decoding->out.width = int(width);
    decoding->out.height = int(height);
    return true;
}

void jpegError(j_common_ptr jpeg) {
    auto* decoding = static_cast<Decoding*>(jpeg->client_data);
    jpeg->err->format_message(jpeg, decoding->message);
    // libjpeg's own handler would end the process; this one returns control to decodeJpeg.
    std::longjmp(decoding->jump, 1);
}

// libjpeg's default prints messages to stderr; here they are dropped.
void jpegMessage(j_common_ptr) {}

bool decodeJpeg(Decoding* decoding) {
    jpeg_decompress_struct& jpeg = decoding->jpeg;
    jpeg.err = jpeg_std_error(&decoding->jpegErrors);
    decoding->jpegErrors.error_exit = jpegError;
    decoding->jpegErrors.output_message = jpegMessage;
    if (setjmp(decoding->jump) != 0) {
        jpeg_destroy_decompress(&jpeg);
        decoding->error = std::string("damaged JPEG: ") + decoding->message;
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg.client_data = decoding;
    jpeg_mem_src(&jpeg, decoding->bytes.data(), static_cast<unsigned long>(decoding->bytes.size()));
    // TRUE makes a file that holds only tables, without a picture, an error.
    jpeg_read_header(&jpeg, TRUE);
    // Checked before the pixels are allocated: at the limit, 16384 x 16384 x 4 bytes is already 1
    // GiB.
    if (jpeg.image_width > MAX_SIDE || jpeg.image_height > MAX_SIDE) {
        std::snprintf(decoding->message, sizeof(decoding->message), "%u x %u pixels is too large",
                      jpeg.image_width, jpeg.image_height);
        jpeg_destroy_decompress(&jpeg);
        decoding->error = std::string("JPEG: ") + decoding->message;
        return false;
    }
    // Has to be set between reading the header and starting, since the start fixes the output
    // format. Grey pictures come out as RGB too.
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    const std::size_t width = jpeg.output_width;
    const std::size_t height = jpeg.output_height;
    // Filling with 0xFF sets alpha to 255 in advance; the loop then writes only the three colour
    // bytes.
    decoding->out.rgba.assign(width * height * RGBA, 0xFF);
    decoding->scanline.resize(width * 3);
    while (jpeg.output_scanline < jpeg.output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
        const std::size_t y = jpeg.output_scanline;
        JSAMPROW row = decoding->scanline.data();
        jpeg_read_scanlines(&jpeg, &row, 1);
        uint8_t* target = decoding->out.rgba.data() + y * width * RGBA;
        // Widens three bytes to four: pixel 2 goes from byte 6 of the scanline to byte 8 of the
        // row.
        for (std::size_t x = 0; x < width; ++x) std::memcpy(target + x * RGBA, row + x * 3, 3);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    decoding->out.width = int(width);
    decoding->out.height = int(height);
    return true;
}

}  // namespace

bool PngJpegImageLoader::decode(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    // Cleared first, so a failure cannot leave the caller with an earlier picture.
    out = Image();
    Decoding decoding(bytes, out, error);
    bool decoded = false;
    if (isPng(bytes)) {
        decoded = decodePng(&decoding);
    } else if (isJpeg(bytes)) {
        decoded = decodeJpeg(&decoding);
    } else {
        error = "neither a PNG nor a JPEG";
    }
    // A decoder may have allocated pixels before it failed, so the image is emptied again. Its own
    // error text is kept; only a decoded picture without pixels gets a new one.
    if (!decoded || out.empty()) {
        if (decoded) error = "the picture has no pixels";
        out = Image();
        return false;
    }
    return true;
}

bool PngJpegImageLoader::loadImage(const std::string& fullPath, Image& out, std::string& error) {
    std::ifstream file(fullPath, std::ios::binary);
    if (!file) {
        out = Image();
        error = "cannot open " + fullPath;
        return false;
    }
    // The extra parentheses keep this from being read as a function declaration. An empty file
    // gives no bytes and fails in decode as neither format.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return decode(bytes, out, error);
}

}  // namespace engine
