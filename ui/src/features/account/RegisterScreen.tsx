import { ArrowRight, Check, Loader2, Lock, Mail, User } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { Link, useNavigate } from 'react-router';
import { register } from '../../state/account';
import { useAuthStore } from '../../state/authStore';
import { AuthCard, ErrorBox, Field, PasswordToggle, submitClass } from './AuthShell';
import { failureReason } from '../../state/failure';
import { emailHint } from './emailCheck';

export interface RegistrationForm {
  password: string;
  confirmPassword: string;
  termsAccepted: boolean;
}

/** The local checks, in order; empty when the form may be sent. */
export function registrationError(form: RegistrationForm): string {
  if (form.password !== form.confirmPassword) return 'Passwords do not match';
  if (!form.termsAccepted) return 'Please agree to the terms and conditions';
  return '';
}

export function RegisterScreen() {
  const navigate = useNavigate();
  const setAuth = useAuthStore((s) => s.setAuth);
  const [username, setUsername] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [confirmPassword, setConfirmPassword] = useState('');
  const [showPasswords, setShowPasswords] = useState(false);
  const [termsAccepted, setTermsAccepted] = useState(false);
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
    const local = registrationError({ password, confirmPassword, termsAccepted });
    if (local) {
      setError(local);
      return;
    }
    setSubmitting(true);
    try {
      const session = await register(username, email, password);
      setAuth(session.token, session.user);
      navigate('/select-archetype');
    } catch (failure) {
      setError(failureReason(failure, 'Registration failed. Please try again.'));
    } finally {
      setSubmitting(false);
    }
  }

  const passwordType = showPasswords ? 'text' : 'password';
  const eye = (
    <PasswordToggle
      shown={showPasswords}
      onToggle={() => setShowPasswords((v) => !v)}
      what="passwords"
    />
  );

  return (
    <AuthCard title="Create Account" subtitle="Join the realm and begin your journey">
      <form onSubmit={submit} noValidate>
        <ErrorBox message={error} />
        <Field
          id="username"
          label="Username"
          icon={User}
          autoComplete="username"
          placeholder="Choose a username"
          value={username}
          onChange={(e) => setUsername(e.target.value)}
        />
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
          type={passwordType}
          autoComplete="new-password"
          placeholder="Create a password"
          value={password}
          onChange={(e) => setPassword(e.target.value)}
          trailing={eye}
        />
        <Field
          id="confirmPassword"
          label="Confirm Password"
          icon={Lock}
          type={passwordType}
          autoComplete="new-password"
          placeholder="Confirm your password"
          value={confirmPassword}
          onChange={(e) => setConfirmPassword(e.target.value)}
        />
        <div className="text-muted-foreground mb-5 flex items-start gap-2 text-sm">
          <button
            type="button"
            role="checkbox"
            aria-checked={termsAccepted}
            aria-label="Accept the terms"
            onClick={() => setTermsAccepted((v) => !v)}
            // As a native check box: Space ticks it, Enter sends the form.
            onKeyDown={(event) => {
              if (event.key !== 'Enter') return;
              event.preventDefault();
              event.currentTarget.form?.requestSubmit();
            }}
            className={`mt-0.5 flex size-5 shrink-0 items-center justify-center rounded border transition-colors ${
              termsAccepted
                ? 'border-primary bg-primary text-primary-foreground'
                : 'border-input bg-background/60'
            }`}
          >
            {termsAccepted && <Check className="size-3.5" strokeWidth={3} />}
          </button>
          <span>
            I agree to the{' '}
            <Link to="/terms" className="text-primary hover:underline">
              Terms of Service
            </Link>{' '}
            and{' '}
            <Link to="/privacy" className="text-primary hover:underline">
              Privacy Policy
            </Link>
          </span>
        </div>
        <button type="submit" disabled={submitting} className={submitClass}>
          {submitting ? (
            <Loader2 className="size-5 animate-spin" aria-label="Creating account" />
          ) : (
            <>
              Create Account <ArrowRight className="size-4" aria-hidden />
            </>
          )}
        </button>
        <p className="text-muted-foreground mt-5 text-center text-sm">
          Already have an account?{' '}
          <Link to="/login" className="text-primary font-medium hover:underline">
            Sign In
          </Link>
        </p>
      </form>
    </AuthCard>
  );
}
