import { ok } from './fakeHost';

/** Quiet answers for the side panel's own requests, for pages drawn beside it. */
export const sidePanelRoutes = (): Record<string, unknown> => ({
  'GET /api/auth/me': ok({ id: 1, username: 'ada', position_x: 250, position_y: 250 }),
  'GET /api/mobs': ok([]),
  'GET /api/combat/units': ok({ data: [], units: [] }),
  'GET /api/alliance/my': ok({ alliance: null, members: [], chat: [] }),
  'GET /api/combat/world-boss': ok({ data: [] }),
});
