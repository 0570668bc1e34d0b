// One segment of the health meter on the robot's chest. The robot lays twelve of them out in
// a ring, each turned so that its local y runs out from the ring's centre and its x along the
// ring (every 30 degrees at 0.9 from the centre, scaled by 1.25 across): a bar longer across
// the ring than along it, with a gap to its neighbours, so the ring reads as twelve lamps
// rather than one band. The colour is a dim green: the meter draws a lit segment fifteen
// times as bright, which shows clear green, and a spent one at its own dim colour, which
// shows dark green (a darker one sinks into the haze and the film's tint, and reads as a
// missing segment). Included by make_content.cpp after its mesh writer.
#pragma once

void WriteMeterSegment(const fs::path& folder) {
    const Material lamp{0.02f, 0.3f, 0.03f, 16.0f, ""};
    WriteMeshFile(folder, "robot_meter_segment",
                  BoxGeometry({{0, 0, 0, 0.24f, 0.5f, 0.2f, 0}}, 1.0f), {lamp});
}
