#!/usr/bin/env bash
# Side by side, whole processes: `altimar open` of a shapefile end to end
# (attribute database, KML export, the globe opening it) against ogr2ogr
# writing the same shapefile to SQLite and then to KML. Three files: 100,000
# points with seven fields, 1,000,000 points, 100,000 polygons of 200
# vertices. Wall time (best of 3), the ratio, and each side's peak RSS.
# Run from the project folder after a build made with -DALTIMAR_BENCH=ON:
# bench/open_vs_ogr.sh [BUILD]
set -euo pipefail
build="${1:-build}"
cmake --build "$build" -j2 --target shapefile_tool altimar
if ! command -v ogr2ogr >/dev/null; then
  apt-get install -y gdal-bin >/dev/null
fi
command -v bc >/dev/null || apt-get install -y bc >/dev/null
[ -x /usr/bin/time ] || apt-get install -y time >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/shapefile_tool" points "$work/points100k" 100000
"$build/bench/shapefile_tool" points "$work/points1m" 1000000
"$build/bench/shapefile_tool" polygons "$work/polygons100k" 100000 200

source "$(dirname "$0")/best_of_three.sh"

# Peak resident memory of one run, in MB.
peak_mb() {
  /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.0f", $1 / 1024 }'
}

for name in points100k points1m polygons100k; do
  shp="$work/$name.shp"
  rm -rf "$work/program" && mkdir -p "$work/program"
  ogr() {
    rm -f "$work/ogr.sqlite" "$work/ogr.kml"
    ogr2ogr -f SQLite "$work/ogr.sqlite" "$shp" && ogr2ogr -f KML "$work/ogr.kml" "$shp"
  }
  ours=$(best_of_three "$build/app/altimar" open "$shp" --dir "$work/program")
  theirs=$(best_of_three bash -c "$(declare -f ogr); work='$work' shp='$shp' ogr")
  ours_mb=$(peak_mb "$build/app/altimar" open "$shp" --dir "$work/program")
  rm -f "$work/ogr.sqlite" "$work/ogr.kml"
  sqlite_mb=$(peak_mb ogr2ogr -f SQLite "$work/ogr.sqlite" "$shp")
  kml_mb=$(peak_mb ogr2ogr -f KML "$work/ogr.kml" "$shp")
  printf '%s (%s MB .shp)\n' "$name" "$(du -m "$shp" | cut -f1)"
  printf '  altimar open (database, KML, globe): %7.3f s, peak %5s MB\n' "$ours" "$ours_mb"
  printf '  ogr2ogr to SQLite and to KML:        %7.3f s, peak %5s / %s MB\n' "$theirs" "$sqlite_mb" "$kml_mb"
  printf '  ratio: %.2f\n' "$(echo "$ours / $theirs" | bc -l)"
done
