import { ApiError } from '../../host/apiClient';
import type { AuthUser } from '../../state/authStore';

/** What the sign-in and registration calls answer with. */
export interface AuthAnswer {
  token?: unknown;
  user?: { id?: unknown; username?: unknown; email?: unknown; vip_tier?: unknown } | null;
}

/** The token and player of an answer; an answer without them is a failed call. */
export function sessionFrom(
  answer: AuthAnswer | null | undefined,
  vipLevel: (user: NonNullable<AuthAnswer['user']>) => number,
): { token: string; user: AuthUser } {
  const user = answer?.user;
  const token = answer?.token;
  if (!user || typeof user !== 'object' || typeof token !== 'string' || token === '') {
    throw new ApiError('');
  }
  return {
    token,
    user: {
      id: user.id as string | number,
      username: String(user.username ?? ''),
      email: String(user.email ?? ''),
      vipLevel: vipLevel(user),
    },
  };
}
