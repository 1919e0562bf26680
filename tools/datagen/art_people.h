/** @file art_people.h Models of the soldiers, riders, horses, guns and limbers of both sides. */
#pragma once
#include "art_model.h"

namespace datagen {

/// What a foot soldier is doing.
enum class pose { march, run, stand, fire, kneel_fire, load, fallen, kneel, melee, ready, crew_ram, crew_carry, crew_point };

/// A foot soldier of `side` (0 blue coat and kepi, 1 grey coat, butternut and slouch hat) in
/// `pose`; `phase` 0-5 steps the walking and running poses.
model soldier(int side, pose p, int phase);
/// A rider seen alone (the horse is drawn separately): side colours; `variant` 0 trooper,
/// 1 trooper with sabre raised; generals: 10 + general variant 0-3.
model rider(int side, int variant);
/// A horse: `coat` 0 bay, 1 dark bay, 2 light bay, 3 grey; `phase` 0-5 gallop, -1 standing.
model horse(int coat, int phase);
/// A field gun; `side` 0 iron rifle, 1 bronze smoothbore; `recoil` pulls it back when firing.
model field_gun(int side, double recoil);
/// The limber: ammunition chest on two wheels with its pole.
model limber();

}  // namespace datagen
