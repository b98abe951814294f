#pragma once
// JPEGs of any shape libjpeg writes: sequential or progressive, Huffman or
// arithmetic, one to three components of any sampling, and any scan script
// (bands of any width, successive approximation to any depth, components
// interleaved or not), so that a test can draw the shape space at random.
#include <QByteArray>
#include <QRandomGenerator>

#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace telvo::test::shapes {

struct JpegShape {
    int width = 16, height = 16;
    int components = 1;               // 1 grey, 3 colour
    int hSampling = 1, vSampling = 1; // the first component's; the others 1 x 1
    bool progressive = false;
    bool arithmetic = false;
    int quality = 75;
    int restartRows = 0;
    std::vector<jpeg_scan_info> scans; // empty: libjpeg's own script
    bool noise = true;                 // noise rather than a smooth picture
};

// A valid progressive script: each component's DC first (interleaved or
// not, refined to its depth), then its AC coefficients in bands of random
// width, each refined bit by bit from a random depth, up to `most` scans.
inline std::vector<jpeg_scan_info> randomScript(QRandomGenerator& r, int components, int most) {
    std::vector<jpeg_scan_info> out;
    auto scan = [&](int comps, int first, int ss, int se, int ah, int al) {
        jpeg_scan_info s{};
        s.comps_in_scan = comps;
        for (int c = 0; c < comps; ++c)
            s.component_index[c] = first + c;
        s.Ss = ss;
        s.Se = se;
        s.Ah = ah;
        s.Al = al;
        out.push_back(s);
    };
    const int dcDepth = r.bounded(0, 4);
    if (components > 1 && r.bounded(2) == 0) {
        for (int a = dcDepth; a >= 0; --a)
            scan(components, 0, 0, 0, a == dcDepth ? 0 : a + 1, a);
    } else {
        for (int c = 0; c < components; ++c)
            for (int a = dcDepth; a >= 0; --a)
                scan(1, c, 0, 0, a == dcDepth ? 0 : a + 1, a);
    }
    // The widest band width drawn for this picture: one coefficient a band up to all 63.
    const int widest = 1 << r.bounded(0, 7);
    const int deepest = r.bounded(0, 11); // libjpeg refines from at most 10 bits down
    for (int c = 0; c < components; ++c) {
        for (int ss = 1; ss <= 63;) {
            const int se = std::min(63, ss + r.bounded(0, std::min(63, widest)));
            const int depth = deepest ? r.bounded(0, deepest + 1) : 0;
            for (int a = depth; a >= 0; --a) {
                if (int(out.size()) >= most)
                    return out; // what is left uncoded is zero, as a decoder takes it
                scan(1, c, ss, se, a == depth ? 0 : a + 1, a);
            }
            ss = se + 1;
        }
    }
    return out;
}

inline QByteArray jpegOf(const JpegShape& shape, QRandomGenerator& r) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(shape.width);
    c.image_height = JDIMENSION(shape.height);
    c.input_components = shape.components;
    c.in_color_space = shape.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, shape.quality, TRUE);
    c.comp_info[0].h_samp_factor = shape.hSampling;
    c.comp_info[0].v_samp_factor = shape.vSampling;
    c.arith_code = shape.arithmetic ? TRUE : FALSE;
    c.restart_in_rows = shape.restartRows;
    if (shape.progressive && shape.scans.empty())
        jpeg_simple_progression(&c);
    if (!shape.scans.empty()) {
        c.scan_info = shape.scans.data();
        c.num_scans = int(shape.scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(shape.width) * size_t(shape.components));
    const int base = r.bounded(256);
    std::vector<quint32> random(row.size() / 4 + 1);
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        if (shape.noise)
            r.fillRange(random.data(), qsizetype(random.size()));
        const auto* noise = reinterpret_cast<const uchar*>(random.data());
        for (size_t k = 0; k < row.size(); ++k)
            row[k] = JSAMPLE(shape.noise ? noise[k] : (base + int(k) / 3 + y) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

} // namespace telvo::test::shapes
