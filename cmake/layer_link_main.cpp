// The program of a layer's link check (cmake/VornixLayers.cmake): it runs nothing; linking it with
// the layer's every object and only the layers below is the check.
int main() {
  return 0;
}
