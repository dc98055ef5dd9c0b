import { ArrowRight, Loader2, Lock, Mail } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { Link, useNavigate } from 'react-router';
import { fetchArchetypeChosen, signIn, type Session } from '../../state/account';
import { useAuthStore } from '../../state/authStore';
import { AuthCard, ErrorBox, Field, PasswordToggle, submitClass } from './AuthShell';
import { ContinueAs } from '../../shared/ContinueAs';
import { failureReason, isAuthFailure } from '../../state/failure';
import { emailHint } from './emailCheck';
import { UnavailableButton } from '../../shared/UnavailableButton';

export const FORGOT_PASSWORD_UNAVAILABLE =
  'The game server cannot send e-mail, so a forgotten password cannot be reset from here yet.';

export function SignInScreen() {
  const navigate = useNavigate();
  const setAuth = useAuthStore((s) => s.setAuth);
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [showPassword, setShowPassword] = useState(false);
  const [remember, setRemember] = useState(true);
  const [submitting, setSubmitting] = useState(false);
  const [error, setError] = useState('');
  const [emailError, setEmailError] = useState('');

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (submitting) return;
    const hint = emailHint(email);
    setEmailError(hint);
    if (hint) return;

    setError('');
    setSubmitting(true);
    try {
      let session: Session;
      try {
        session = await signIn(email, password);
      } catch (failure) {
        setError(failureReason(failure, 'Login failed. Please check your credentials.'));
        return;
      }
      // Storing the session also hands its token to every later call.
      setAuth(session.token, session.user, { remember });

      let target = '/select-archetype';
      try {
        if (await fetchArchetypeChosen()) target = '/game';
      } catch (failure) {
        if (isAuthFailure(failure)) {
          setError('Session expired. Please login again.');
          return;
        }
      }
      navigate(target);
    } finally {
      setSubmitting(false);
    }
  }

  const eye = (
    <PasswordToggle
      shown={showPassword}
      onToggle={() => setShowPassword((v) => !v)}
      what="password"
    />
  );

  return (
    <AuthCard title="Welcome Back" subtitle="Sign in to continue your adventure">
      <ContinueAs className="mb-5 w-full py-2.5" />
      <form onSubmit={submit} noValidate>
        <ErrorBox message={error} />
        <Field
          id="email"
          label="Email"
          icon={Mail}
          type="email"
          autoComplete="email"
          placeholder="Enter your email"
          value={email}
          hint={emailError}
          onChange={(e) => {
            setEmail(e.target.value);
            setEmailError('');
          }}
        />
        <Field
          id="password"
          label="Password"
          icon={Lock}
          type={showPassword ? 'text' : 'password'}
          autoComplete="current-password"
          placeholder="Enter your password"
          value={password}
          onChange={(e) => setPassword(e.target.value)}
          trailing={eye}
        />
        <div className="mb-5 flex items-center justify-between text-sm">
          <label
            className="text-muted-foreground flex items-center gap-2"
            title="Unticked, you are signed out when Kelvaro closes"
          >
            <input
              type="checkbox"
              className="accent-primary size-4"
              checked={remember}
              onChange={(e) => setRemember(e.target.checked)}
            />
            Remember me
          </label>
          <UnavailableButton reason={FORGOT_PASSWORD_UNAVAILABLE} className="text-primary">
            Forgot password?
          </UnavailableButton>
        </div>
        <button type="submit" disabled={submitting} className={submitClass}>
          {submitting ? (
            <Loader2 className="size-5 animate-spin" aria-label="Signing in" />
          ) : (
            <>
              Sign In <ArrowRight className="size-4" aria-hidden />
            </>
          )}
        </button>
        <p className="text-muted-foreground mt-5 text-center text-sm">
          Don&apos;t have an account?{' '}
          <Link to="/register" className="text-primary font-medium hover:underline">
            Register
          </Link>
        </p>
      </form>
    </AuthCard>
  );
}
