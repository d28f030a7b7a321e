// Reads a .shp (and its .shx when there is one) into a ShapeSet. The reader
// is ours rather than shapelib's SHPReadObject so that the .shx is optional
// and every count and offset of a hostile file is checked against the bytes
// actually there:
//  - with a .shx, its entries give the records; when the .shp is cut short,
//    reading stops at the first entry that points past its end (the
//    readable prefix stays); an entry that points outside an uncut .shp is
//    a damaged record;
//  - without a .shx (or with one that is not a shapefile index), the records
//    are found by walking the .shp from its header, up to the first record
//    that does not fit or is too short to hold a shape type;
//  - a record that fits but is malformed (negative or oversized counts, part
//    starts out of order, a coordinate that is not finite, a type other than
//    the file's) becomes a null record, so FIDs stay those of the file.
#pragma once

#include <string>
#include <string_view>

#include "platform/shapefile/byte_source.h"
#include "platform/shapefile/shape_set.h"

namespace altimar::shapefile {

// Path helpers: "a/b.shp", "a/b.SHP" and "a/b" all give the base "a/b".
std::string ShapefileBase(const std::string& path);
// base + ".ext" if that file exists, else base + ".EXT" if that exists, else
// base + ".ext".
std::string SiblingFile(const std::string& base, const char* lowerExt);
bool FileExists(const std::string& path);

// Parses a shapefile; `shx` may be null (no index). Only the bytes within
// the length the .shp header gives are records, and there are never more
// records than the .shp can hold by its size, so a sparse or padded file
// costs nothing. On failure returns false and says why in `error`; on
// success `note` tells what was not read ("read 12 of 100 records (the .shp
// is cut short at byte 2036)", "2 damaged records left out"), empty when
// the file was whole.
bool ParseShapefile(ByteSource& shp, ByteSource* shx, ShapeSet& out, std::string& error,
                    std::string& note);
// The same over bytes in memory; an empty `shx` is no index.
bool ParseShapefile(std::string_view shp, std::string_view shx, ShapeSet& out, std::string& error,
                    std::string& note);

// Reads base.shp and, when present, base.shx, then parses them. Out of
// memory is a refusal with a message.
bool LoadShapefile(const std::string& base, ShapeSet& out, std::string& error, std::string& note);

}  // namespace altimar::shapefile
