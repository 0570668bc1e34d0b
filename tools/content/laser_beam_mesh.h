// The beam the lasers draw: one unit long along x, 0.8 thick, centred, glowing red. The
// renderer stretches it between a beam's ends with a negative x scale (the signed length of
// the beam), which mirrors it: the file holds the box already mirrored, wound and lit for
// that, so the stretched beam shows its outside, lit and glowing, from every side. (A box
// modelled the ordinary way would turn inside out and show only its dark inner faces.) The
// beam's width scales the thickness: a charged beam (6) is a little wider than the head the
// camera looks past. The beam is drawn at its object's glow times the full emissive glow, some
// thirty times its colour: only a red with next to no green or blue in it stays red there
// (a paler one burns out to white). Included by make_content.cpp after its mesh writer.
#pragma once

void WriteLaserBeam(const fs::path& folder) {
    const Material beam{1.0f, 0.012f, 0.008f, 1.0f, "", 1.0f};
    Geometry g = BoxGeometry({{0, 0, 0, 1, 0.8f, 0.8f, 0}}, 1.0f);
    for (Vec3& p : g.positions) {
        p.x = -p.x;
    }
    for (Vec3& n : g.normals) {
        n.x = -n.x;
    }
    WriteMeshFile(folder, "laser_beam", g, {beam});
}
