// Transient notifications. Screens call `success`, `error` or `toast`; the
// <Toaster /> in the root view shows them.

import { toast as sonner } from 'sonner';

export interface ToastOptions {
  description?: string;
  /** How long it stays, in milliseconds; the toaster's default otherwise. */
  duration?: number;
}

export interface ToastRequest {
  title: string;
  description?: string;
  variant?: string;
  [other: string]: unknown;
}

export function success(message: string, options: ToastOptions = {}): void {
  sonner.success(message, options);
}

export function error(message: string, options: ToastOptions = {}): void {
  sonner.error(message, options);
}

export function warning(message: string, options: ToastOptions = {}): void {
  sonner.warning(message, options);
}

/** "destructive" shows an error toast; any other variant a success toast. Other members are ignored. */
export function toast({ title, description, variant }: ToastRequest): void {
  if (variant === 'destructive') error(title, { description });
  else success(title, { description });
}

/** A neutral notice, such as a chat mention. */
export function info(message: string, options: ToastOptions = {}): void {
  sonner.info(message, options);
}
