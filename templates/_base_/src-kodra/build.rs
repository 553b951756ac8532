fn main() {
    kodra_build::build()
}
