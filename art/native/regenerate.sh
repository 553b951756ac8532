#!/bin/sh
# Renders the frontend logos of the Rust and .NET templates from the SVG sources beside
# this script into the template tree. Needs rsvg-convert (Debian: librsvg2-bin), which
# writes RGBA PNGs. Run it after changing a source; commit the sources and the results.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
templates="$here/../../templates"

png() {  # source, width, height, destination
  rsvg-convert --format=png --width="$2" --height="$3" --output="$templates/$4" "$here/$1"
}

png yew.svg 512 512 template-yew/public/yew.png
png dioxus.svg 512 512 template-dioxus/assets/dioxus.png
png blazor.svg 1939 1758 template-blazor/src/wwwroot/img/blazor.png
cp "$here/leptos.svg" "$templates/template-leptos/public/leptos.svg"
cp "$here/sycamore.svg" "$templates/template-sycamore/public/sycamore.svg"
