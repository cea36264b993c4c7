// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegwriter.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace artgen {

// Compresses an image to JPEG in memory with libjpeg and returns the bytes. The order of calls
// matters: the defaults depend on the input colour space and would overwrite quality and scan
// settings made earlier. A scans value matching neither branch keeps the default scan layout.
QByteArray writeJpeg(const QImage &image, int quality, JpegScans scans) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // Must be set before the compressor is created, which already reports errors through it. The
    // standard handler exits the process on a fatal error.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // One scan carries the DC coefficients of all three components, then one each their full AC
    // range.
    static const jpeg_scan_info shortest[] = {{3, {0, 1, 2, 0}, 0, 0, 0, 0},
                                              {1, {0, 0, 0, 0}, 1, 63, 0, 0},
                                              {1, {1, 0, 0, 0}, 1, 63, 0, 0},
                                              {1, {2, 0, 0, 0}, 1, 63, 0, 0}};
    if (scans == JpegScans::Shortest) {
        cinfo.scan_info = shortest;
        cinfo.num_scans = 4;
    } else if (scans == JpegScans::Standard) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copied before free, since libjpeg allocated the buffer.
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(size));
    free(buffer);
    return out;
}

} // namespace artgen
