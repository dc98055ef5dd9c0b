import { Suspense } from 'react';
import { Navigate, Route, Routes } from 'react-router';
import { LandingScreen } from '../features/landing/LandingScreen';
import { SignInScreen } from '../features/account/SignInScreen';
import { gameRoutes, lazyPage } from './gameRoutes';
import { ArchetypeGuard, PlayRedirect, SessionGuard } from './guards';
import { LoadingScreen } from './LoadingScreen';

// The landing page and sign-in are the screens a start opens on, so their
// code comes with the shell; the others load when they are first shown.
const { Page: RegisterScreen } = lazyPage(() =>
  import('../features/account/RegisterScreen').then((m) => m.RegisterScreen),
);
const { Page: ArchetypeScreen } = lazyPage(() =>
  import('../features/account/ArchetypeScreen').then((m) => m.ArchetypeScreen),
);
const { Page: TermsPage } = lazyPage(() =>
  import('../features/legal/TermsPage').then((m) => m.TermsPage),
);
const { Page: PrivacyPage } = lazyPage(() =>
  import('../features/legal/PrivacyPage').then((m) => m.PrivacyPage),
);

/** Every path of the interface; anything else goes to sign-in. */
export function AppRoutes() {
  return (
    <Suspense fallback={<LoadingScreen />}>
      <Routes>
        <Route path="/login" element={<SignInScreen />} />
        <Route path="/register" element={<RegisterScreen />} />
        <Route
          path="/select-archetype"
          element={
            <ArchetypeGuard>
              <ArchetypeScreen />
            </ArchetypeGuard>
          }
        />
        <Route path="/" element={<LandingScreen />} />
        <Route path="/play" element={<PlayRedirect />} />
        <Route element={<SessionGuard />}>
          {gameRoutes.map(({ path, element }) => (
            <Route key={path} path={path} element={element} />
          ))}
        </Route>
        <Route path="/terms" element={<TermsPage />} />
        <Route path="/privacy" element={<PrivacyPage />} />
        <Route path="*" element={<Navigate to="/login" replace />} />
      </Routes>
    </Suspense>
  );
}
